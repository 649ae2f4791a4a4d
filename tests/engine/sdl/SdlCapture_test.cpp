// Screen capture through the director with the headless renderer: the PNG holds the frame, and
// every failure reaches the callback as false with a log line, never as a silent success.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>

#include "SdlTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "../support/TempDir.h"

using namespace engine;
using namespace sdltest;

namespace {

// Keeps called apart from ok, so a callback that never came is not mistaken for one that reported
// failure.
struct CaptureResult {
    bool called = false, ok = false;
    std::string path;
};

class SdlCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The director is a singleton that outlives each test, so whatever an earlier test left in
        // it is cleared first.
        director_->reset();
        director_->getOpenGLView()->setFrameSize(320, 568);
        renderer_ = sdl::SdlRenderer::createHeadless();
        ASSERT_TRUE(renderer_);
        // The director gets a plain pointer; renderer_ keeps ownership.
        director_->setRenderer(renderer_.get());
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(20, 90, 60, 255)));
        QuadNode* marker = QuadNode::create(nullptr, Size(100, 100));
        marker->setColor(Color3B(250, 200, 0));
        marker->setPosition(100, 1036);  // near the top-left corner of the design
        scene->addChild(marker);
        director_->runWithScene(scene);
        // One frame is run first, so the scene is already up when a test asks for a capture.
        director_->mainLoop(1.0f / 60);
    }
    void TearDown() override {
        // Runs while renderer_ still exists, since the fixture's members are destroyed only after
        // TearDown.
        director_->reset();
        director_->getOpenGLView()->setFrameSize(640, 1136);
    }
    // The request is only noted until the next mainLoop draws the frame. The callback writes to a
    // local by reference, so it has to run before mainLoop returns; if it does not run, called
    // stays false.
    CaptureResult captureNextFrame(const std::string& path) {
        CaptureResult result;
        director_->captureScreen(
            [&result](bool ok, const std::string& p) {
                result.called = true;
                result.ok = ok;
                result.path = p;
            },
            path);
        director_->mainLoop(1.0f / 60);
        return result;
    }
    Director* director_ = Director::getInstance();
    std::unique_ptr<sdl::SdlRenderer> renderer_;
    testsupport::TempDir dir_;
};

// Converts first, as a loaded PNG may have another pixel layout. RGBA32 puts the bytes in R, G, B,
// A order on any machine, and rows are stepped by pitch because they may be padded. The copy is
// freed here; the caller keeps s.
Color4B pixelOf(SDL_Surface* s, int x, int y) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    const Color4B c(p[0], p[1], p[2], p[3]);
    SDL_FreeSurface(rgba);
    return c;
}

TEST_F(SdlCaptureTest, TheSavedPictureIsTheNextFrameAtTheFrameSize) {
    const std::string path = dir_.file("Saved_Image.png");
    const CaptureResult r = captureNextFrame(path);
    ASSERT_TRUE(r.called);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.path, path);
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 320);
    EXPECT_EQ(png->h, 568);
    // Picture rows count down from the top while the scene's y counts up, so the marker placed at
    // a high y must show at a small row. An upside-down picture fails here.
    EXPECT_TRUE(colorNear(pixelOf(png, 50, 25), Color4B(250, 200, 0, 255)));  // the marker, top-left
    EXPECT_TRUE(colorNear(pixelOf(png, 250, 400), Color4B(20, 90, 60, 255)));
    EXPECT_EQ(pixelOf(png, 250, 400).a, 255);  // opaque, as the screen is
    SDL_FreeSurface(png);
}

struct FailureCase {
    const char* name;
    // A function, not a string, because the folder exists only once the fixture does.
    std::string (*path)(const testsupport::TempDir&);
    bool inject;
};

TEST_F(SdlCaptureTest, FailuresReachTheCallbackAsFalseWithALogLine) {
    const std::vector<FailureCase> cases = {
        {"injected failure", [](const testsupport::TempDir& d) { return d.file("injected.png"); }, true},
        {"missing folder", [](const testsupport::TempDir& d) { return d.file("no/such/folder/shot.png"); }, false},
        {"a folder in the way", [](const testsupport::TempDir& d) { return d.path(); }, false},
        {"empty path", [](const testsupport::TempDir&) { return std::string(); }, false},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.path(dir_);
        if (c.inject) renderer_->failNextCapture();
        // Made anew for each case and before the capture, so it is listening when the failure is
        // logged.
        LogCapture logs;
        const CaptureResult r = captureNextFrame(path);
        ASSERT_TRUE(r.called);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(logs.contains("capture to '" + path + "' failed"));
        if (!path.empty()) {
            // A failed capture must not leave a partial file beside the target.
            EXPECT_FALSE(std::filesystem::exists(path + ".part"));
        }
    }
    // The injected case had a writable target, so this shows that failure leaves no finished
    // picture either.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("injected.png")));
    // An injected failure is for one capture only.
    EXPECT_TRUE(captureNextFrame(dir_.file("after.png")).ok);
}

}  // namespace
