// Where a picture's pixels live once it is loaded: a window's renderer takes them as a texture
// while the picture loads and the copy in memory is freed; a lost render device makes the
// texture again from the file. Headless keeps the pixels, as its painter draws from them.
// Runs on SDL's dummy video driver, whose window renderer is SDL's software one.
#include <gtest/gtest.h>

#include <vector>

#include "SdlTestSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Image.h"
#include "engine/media/TextureCache.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlTextures.h"
#include "engine/sdl/SdlWindowApp.h"
#include "engine/support/TempDir.h"
#include "engine/support/TestImages.h"

using namespace engine;
using namespace sdltest;

namespace {

const Color4B kRed(255, 0, 0, 255);

class WindowTexturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        director_->reset();
        savedPaths_ = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().addSearchPath(dir_.path(), true);
        ASSERT_TRUE(savePNG(testsupport::solidImage(16, 16, 255, 0, 0), dir_.file("red.png")));
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    }
    void TearDown() override {
        window_.close();
        director_->reset();
        director_->getOpenGLView()->setFrameSize(640, 1136);
        FileUtils::getInstance().setSearchPaths(savedPaths_);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    void openWindow() {
        sdl::WindowOptions options;
        options.width = 64;
        options.height = 64;
        ASSERT_TRUE(window_.open(options));
        director_->getOpenGLView()->setDesignResolutionSize(64, 64, ResolutionPolicy::EXACT_FIT);
    }
    // The colour at the frame's centre with `texture` drawn over all of it.
    Color4B drawn(sdl::SdlRenderer& renderer, Texture2D* texture) {
        Node* root = Node::create();
        QuadNode* quad = QuadNode::create(texture, Size(64, 64));
        quad->setPosition(32, 32);
        root->addChild(quad);
        DrawList list;
        root->visit(list, AffineTransform::IDENTITY);
        sdl::RenderedFrame frame;
        EXPECT_TRUE(renderer.renderToFrame(list, *director_->getOpenGLView(), frame));
        return frame.pixel(32, 32);
    }
    static TextureCache* cache() { return TextureCache::getInstance(); }

    Director* director_ = Director::getInstance();
    testsupport::TempDir dir_;
    std::vector<std::string> savedPaths_;
    sdl::SdlWindowApp window_;
};

TEST_F(WindowTexturesTest, TheWindowUploadsAPictureAsItLoadsAndFreesItsPixels) {
    openWindow();
    for (bool preload : {true, false}) {
        SCOPED_TRACE(preload ? "preloaded" : "loaded alone");
        cache()->removeAllTextures();
        const uint64_t before = window_.renderer()->textures().uploadCount();
        if (preload) {
            ASSERT_EQ(cache()->addImages({"red.png"}), 1u);
        }
        Texture2D* red = cache()->addImage("red.png");
        ASSERT_NE(red, nullptr);
        EXPECT_EQ(window_.renderer()->textures().uploadCount(), before + 1);
        EXPECT_FALSE(red->hasPixels());

        // The first frame draws what is already there: no upload, no decode.
        EXPECT_EQ(drawn(*window_.renderer(), red), kRed);
        EXPECT_EQ(window_.renderer()->textures().uploadCount(), before + 1);
        EXPECT_EQ(red->getReloadCount(), 0);
    }

    // A picture made in memory has no file to come back from: it keeps its pixels.
    Texture2D* photo = cache()->addImage(testsupport::solidImage(4, 4, 0, 0, 255), "photo:7");
    ASSERT_NE(photo, nullptr);
    EXPECT_TRUE(photo->hasPixels());
}

TEST_F(WindowTexturesTest, ALostDeviceMakesTheTextureAgainFromTheFile) {
    openWindow();
    Texture2D* red = cache()->addImage("red.png");
    ASSERT_NE(red, nullptr);
    ASSERT_FALSE(red->hasPixels());

    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    window_.handleEvent(reset);
    ASSERT_NE(window_.renderer(), nullptr);
    EXPECT_EQ(director_->getRenderer(), window_.renderer());

    EXPECT_EQ(drawn(*window_.renderer(), red), kRed);
    EXPECT_EQ(red->getReloadCount(), 1);
    EXPECT_FALSE(red->hasPixels());  // freed again once the new renderer has them
    EXPECT_EQ(window_.renderer()->textures().uploadCount(), 1u);
    EXPECT_EQ(window_.renderer()->textures().uploadedBytes(), 16u * 16u * 4u);

    // Pictures loaded after the reset go to the new renderer as they load.
    ASSERT_TRUE(savePNG(testsupport::solidImage(8, 8, 0, 255, 0), dir_.file("green.png")));
    Texture2D* green = cache()->addImage("green.png");
    ASSERT_NE(green, nullptr);
    EXPECT_FALSE(green->hasPixels());
    EXPECT_EQ(window_.renderer()->textures().uploadCount(), 2u);
}

// What still reads a picture after its upload: an alpha-tested clip deciding hits (its stencil's
// pixels come back from the file) and a screenshot of the window (drawn from the textures).
TEST_F(WindowTexturesTest, HitTestsAndScreenshotsStillSeeThePicturesInTheWindow) {
    // Opaque on the left half, transparent on the right.
    Image halves = testsupport::solidImage(16, 16, 255, 0, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x) halves.pixels[(size_t(y) * 16 + size_t(x)) * 4 + 3] = 0;
    ASSERT_TRUE(savePNG(halves, dir_.file("halves.png")));
    openWindow();

    Scene* scene = Scene::create();
    Sprite* background = Sprite::create("red.png");
    ASSERT_NE(background, nullptr);
    background->setScale(4);
    background->setPosition(32, 32);
    scene->addChild(background);
    Sprite* stencil = Sprite::create("halves.png");
    ASSERT_NE(stencil, nullptr);
    ASSERT_FALSE(stencil->getTexture()->hasPixels());
    auto* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(32, 32);
    scene->addChild(clip);
    director_->runWithScene(scene);

    struct Case { Vec2 point; bool visible; };
    for (const Case& c : {Case{{28, 32}, true}, Case{{36, 32}, false}, Case{{50, 32}, false}}) {
        SCOPED_TRACE(c.point.x);
        EXPECT_EQ(clip->isPointVisible(c.point), c.visible);
    }

    bool captured = false;
    director_->captureScreen([&](bool ok, const std::string&) { captured = ok; }, dir_.file("shot.png"));
    director_->mainLoop(1.0f / 60);
    ASSERT_TRUE(captured);
    Image shot;
    ASSERT_TRUE(decodeImageFile(dir_.file("shot.png"), shot));
    ASSERT_EQ(shot.width, 64);
    const uint8_t* centre = &shot.pixels[(size_t(32) * 64 + 32) * 4];
    EXPECT_EQ(Color4B(centre[0], centre[1], centre[2], centre[3]), kRed);
    EXPECT_FALSE(background->getTexture()->hasPixels());
}

TEST_F(WindowTexturesTest, HeadlessKeepsThePixelsItDrawsFrom) {
    std::unique_ptr<sdl::SdlRenderer> headless = sdl::SdlRenderer::createHeadless();
    ASSERT_TRUE(headless);
    director_->setRenderer(headless.get());
    Texture2D* red = cache()->addImage("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(red->hasPixels());
    EXPECT_EQ(headless->textures().uploadCount(), 0u);  // uploaded when a capture needs it
    director_->getOpenGLView()->setFrameSize(64, 64);
    director_->getOpenGLView()->setDesignResolutionSize(64, 64, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(drawn(*headless, red), kRed);
    EXPECT_TRUE(red->hasPixels());
    EXPECT_EQ(red->getReloadCount(), 0);
    director_->setRenderer(nullptr);
}

}  // namespace
