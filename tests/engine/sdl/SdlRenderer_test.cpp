// The software renderer draws DrawLists the way the window does: transforms, the view's mapping,
// blending and texture uploads, checked on the pixels of off-screen frames.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SdlTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/sdl/SdlPainter.h"
#include "engine/sdl/SdlTextures.h"

using namespace engine;
using namespace sdltest;

namespace {

// Turns node trees or hand-made draw lists into off-screen frames and compares single pixels with
// expected colours. The fixture creates a headless renderer for each test, and its render() visits
// a tree from the identity transform, then hands the collected list and a view to that renderer.
// Most tests use a view in which one world unit is one pixel, and read it through at(), which
// takes y upwards. Nodes are left to the autorelease pool that teardown clears, so tests that need
// a texture for longer hold their own reference.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255),
    kBlack(0, 0, 0, 255);

// 40 x 20, top-left red, top-right blue, bottom-left green, bottom-right white: shows every flip
// and turn.
Texture2D* quadrantTexture() {
    return makeTexture(40, 20, [](int x, int y) {
        // Picture rows count downwards from the top, so y < 10 is the upper half: pixel (25,3) is
        // blue, (25,12) is white.
        if (y < 10) return x < 20 ? kRed : kBlue;
        return x < 20 ? kGreen : kWhite;
    });
}

// Offsets are added to the sprite's position, so with the sprite at (50,50) the probe {-10, 5}
// reads world pixel (40,55).
struct Probe {
    int dx, dy;  // from the node's centre, world units (y up)
    Color4B color;
};

struct TransformCase {
    const char* name;
    float scaleX, scaleY, rotation;
    std::vector<Probe> probes;
    bool flippedX = false;  // the sprite's own picture mirror
};

class SdlRendererTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use renderer_
    // without checking it.
    void SetUp() override {
        Director::getInstance()->reset();
        renderer_ = sdl::SdlRenderer::createHeadless();
        ASSERT_TRUE(renderer_);
    }
    // Frees what the test made (the autorelease pool outlives no test).
    void TearDown() override { Director::getInstance()->reset(); }
    // Uses EXPECT because the fatal ASSERT form does not compile in a function that returns a
    // value. If rendering fails, the test carries on with whatever the frame holds.
    sdl::RenderedFrame render(Node* root, const GLView& view) {
        DrawList list;
        root->visit(list, AffineTransform::IDENTITY);
        sdl::RenderedFrame frame;
        EXPECT_TRUE(renderer_->renderToFrame(list, view, frame));
        return frame;
    }
    std::unique_ptr<sdl::SdlRenderer> renderer_;
};

TEST_F(SdlRendererTest, RotationFlipsAndNonUniformScaleLandOnTheRightPixels) {
    // A clockwise quarter turn sends offset (x,y) to (y,-x), so red moves from (-10,5) to (5,10).
    // Mirroring comes before the turn: blue at (10,5) goes to (-10,5), then to (5,10). The 2 x 0.5
    // stretch makes the picture 80 x 10, so (35,-2) is inside while (0,8) and (-45,0) miss it. The
    // black probes catch a picture drawn too large or in the wrong place.
    const std::vector<TransformCase> cases = {
        {"identity", 1, 1, 0, {{-10, 5, kRed}, {10, 5, kBlue}, {-10, -5, kGreen}, {10, -5, kWhite}, {0, 15, kBlack}}},
        {"turned 90 clockwise", 1, 1, 90,
         {{5, 10, kRed}, {5, -10, kBlue}, {-5, -10, kWhite}, {-5, 10, kGreen}, {15, 0, kBlack}}},
        {"turned 180", 1, 1, 180, {{-10, 5, kWhite}, {10, 5, kGreen}, {-10, -5, kBlue}, {10, -5, kRed}}},
        {"mirrored x", -1, 1, 0, {{-10, 5, kBlue}, {10, 5, kRed}, {-10, -5, kWhite}, {10, -5, kGreen}}},
        {"mirrored y", 1, -1, 0, {{-10, 5, kGreen}, {10, 5, kWhite}, {-10, -5, kRed}, {10, -5, kBlue}}},
        {"stretched 2 x 0.5", 2, 0.5f, 0,
         {{-35, 2, kRed}, {35, -2, kWhite}, {0, 8, kBlack}, {-45, 0, kBlack}}},
        // A mirror across the diagonal: still an upright rectangle on screen, with the picture transposed.
        {"mirrored x and turned 90", -1, 1, 90, {{5, 10, kBlue}, {-5, 10, kWhite}, {-5, -10, kGreen}, {5, -10, kRed}}},
        {"picture flipped", 1, 1, 0, {{-10, 5, kBlue}, {10, 5, kRed}, {-10, -5, kWhite}, {10, -5, kGreen}}, true},
        {"picture flipped and turned 90", 1, 1, 90,
         {{5, 10, kBlue}, {-5, 10, kWhite}, {-5, -10, kGreen}, {5, -10, kRed}}, true},
    };
    const GLView view = pixelView(100, 100);
    // Both ways a sprite reaches the screen: triangles (GPU renderers) and rotated copies.
    for (const bool copies : {false, true}) {
        // Both passes check the same table, so the two drawing paths have to agree on each probe
        // within the colour tolerance.
        renderer_->painter().setRectangleCopies(copies);
        for (const TransformCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (copies ? ", as a copy" : ", as triangles"));
            Node* root = Node::create();
            Sprite* sprite = Sprite::createWithTexture(quadrantTexture());
            sprite->setPosition(50, 50);
            sprite->setScale(c.scaleX, c.scaleY);
            sprite->setRotation(c.rotation);
            sprite->setFlippedX(c.flippedX);
            root->addChild(sprite);
            const sdl::RenderedFrame frame = render(root, view);
            for (const Probe& p : c.probes)
                EXPECT_TRUE(colorNear(at(frame, 50 + p.dx, 50 + p.dy), p.color))
                    << "at offset " << p.dx << "," << p.dy;
        }
    }
}

TEST_F(SdlRendererTest, DrawingFollowsTheViewsScaleLetterboxAndYFlip) {
    // 640 x 1136 shown whole in a taller frame: half scale, 66 pixels of border above and below.
    GLView view;
    // Width is the tighter fit: 320/640 is 0.5 while 700/1136 is about 0.62. At half scale the
    // design is 568 pixels tall, leaving (700 - 568) / 2 = 66 at each end.
    view.setFrameSize(320, 700);
    view.setDesignResolutionSize(640, 1136, ResolutionPolicy::SHOW_ALL);
    Node* root = Node::create();
    QuadNode* band = QuadNode::create(solidTexture(kRed), Size(640, 100));
    // Anchored at its corner, the band covers world y 0 to 100, which is the lowest 50 pixels of
    // the design area.
    band->setAnchorPoint(Vec2(0, 0));
    root->addChild(band);
    QuadNode* marker = QuadNode::create(nullptr, Size(8, 8));
    marker->setColor(Color3B(0, 255, 0));
    marker->setPosition(500, 1000);
    root->addChild(marker);

    const sdl::RenderedFrame frame = render(root, view);
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 700);
    // Frame rows count from the top, so heights are subtracted from 700. Row 609 is 25 pixels into
    // the 50-pixel band, row 670 lies in the border, and row 574 is 60 pixels up, past the band's
    // top.
    EXPECT_TRUE(colorNear(frame.pixel(160, 700 - 66 - 25), kRed));   // inside the band
    EXPECT_TRUE(colorNear(frame.pixel(160, 700 - 30), kBlack));       // the border under the design area
    EXPECT_TRUE(colorNear(frame.pixel(160, 700 - 66 - 60), kBlack));  // just above the band
    // World (500,1000) lands at x 250 and y 66 + 136 / 2 = 134. The marker is still 4 pixels wide
    // there, so cutting to whole pixels stays inside it.
    const Vec2 m = view.worldToWindow(Vec2(500, 1000));
    EXPECT_TRUE(colorNear(frame.pixel(int(m.x), int(m.y)), kGreen));
}

// The background is drawn as an opaque flat quad, so its alpha plays no part. The front quad's
// alpha comes from both the picture and the opacity.
struct BlendCase {
    const char* name;
    Color4B background;
    Color4B textureColor;  // the picture's pixels
    Color3B tint;
    uint8_t opacity;
    BlendMode blend;
    Color4B expected;
};

TEST_F(SdlRendererTest, BlendModesOpacityAndTintMixAsTheGameExpects) {
    // Worked values: half red over blue keeps 255 * 127/255 = 127 of the blue. Additive at opacity
    // 128 gives 50 + 200 * 128/255, about 150. The premultiplied picture is added without scaling
    // its red again: 128 + 127 = 255 in red, and 127 of the white remains in the other channels.
    // "None" writes the colour although its alpha is 0.
    const std::vector<BlendCase> cases = {
        {"half white over black", kBlack, kWhite, Color3B::WHITE, 128, BlendMode::Alpha, Color4B(128, 128, 128, 255)},
        {"half red over blue", kBlue, kRed, Color3B::WHITE, 128, BlendMode::Alpha, Color4B(128, 0, 127, 255)},
        {"picture alpha counts too", kBlack, Color4B(255, 255, 255, 64), Color3B::WHITE, 255, BlendMode::Alpha,
         Color4B(64, 64, 64, 255)},
        {"tint multiplies the picture", kBlack, Color4B(255, 128, 0, 255), Color3B(128, 255, 255), 255,
         BlendMode::Alpha, Color4B(128, 128, 0, 255)},
        {"additive adds", Color4B(50, 50, 50, 255), Color4B(100, 0, 0, 255), Color3B::WHITE, 255, BlendMode::Additive,
         Color4B(150, 50, 50, 255)},
        {"additive scales by alpha", Color4B(50, 50, 50, 255), Color4B(200, 0, 0, 255), Color3B::WHITE, 128,
         BlendMode::Additive, Color4B(150, 50, 50, 255)},
        {"none replaces", kWhite, Color4B(10, 20, 30, 0), Color3B::WHITE, 255, BlendMode::None,
         Color4B(10, 20, 30, 255)},
        {"premultiplied half red over white", kWhite, Color4B(128, 0, 0, 128), Color3B::WHITE, 255,
         BlendMode::Premultiplied, Color4B(255, 127, 127, 255)},
    };
    const GLView view = pixelView(40, 40);
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* root = Node::create();
        // Without a texture the quad is flat colour. It covers the whole 40 x 40 frame, while the
        // front one spans only 10 to 30, so (20,20) shows the mix and (3,3) the bare background.
        QuadNode* back = QuadNode::create(nullptr, Size(40, 40));
        back->setPosition(20, 20);
        back->setColor(Color3B(c.background.r, c.background.g, c.background.b));
        root->addChild(back);
        QuadNode* front = QuadNode::create(solidTexture(c.textureColor), Size(20, 20), c.blend);
        front->setPosition(20, 20);
        front->setColor(c.tint);
        front->setOpacity(c.opacity);
        root->addChild(front);
        const sdl::RenderedFrame frame = render(root, view);
        EXPECT_TRUE(colorNear(at(frame, 20, 20), c.expected));
        EXPECT_TRUE(colorNear(at(frame, 3, 3), c.background)) << "outside the front quad";
    }
}

TEST_F(SdlRendererTest, VertexColoursBlendAcrossATriangle) {
    DrawList list;
    list.addTriangles(nullptr, {Vertex{Vec2(0, 0), kRed}, Vertex{Vec2(90, 0), kGreen}, Vertex{Vec2(0, 90), kBlue}});
    sdl::RenderedFrame frame;
    ASSERT_TRUE(renderer_->renderToFrame(list, pixelView(100, 100), frame));
    // The weights of the three corners at the pixel's centre.
    auto expected = [](int x, int y) {
        // With corners at (0,0), (90,0) and (0,90), the green weight is x/90, the blue weight
        // y/90, and red takes the rest. At (30,30) the centre is 30.5, so green and blue are about
        // 86 and red about 82.
        const float g = (float(x) + 0.5f) / 90, b = (float(y) + 0.5f) / 90;
        return Color4B(uint8_t(255 * (1 - g - b)), uint8_t(255 * g), uint8_t(255 * b), 255);
    };
    // These points lie inside the sloping edge, where x + y stays under 90. The tolerance is 5
    // instead of the usual 3, which leaves room for rounding in the interpolation.
    for (const Vec2& p : {Vec2(2, 2), Vec2(80, 3), Vec2(3, 80), Vec2(30, 30), Vec2(10, 60)})
        EXPECT_TRUE(colorNear(at(frame, int(p.x), int(p.y)), expected(int(p.x), int(p.y)), 5)) << p.x << "," << p.y;
    // Here x + y is 160, well beyond the sloping edge, so the background must show.
    EXPECT_TRUE(colorNear(at(frame, 80, 80), kBlack));
}

TEST_F(SdlRendererTest, ChangedPixelsAreUploadedAgainOnlyWhenTheVersionMoves) {
    RefPtr<Texture2D> texture(solidTexture(kRed));
    Node* root = Node::create();
    QuadNode* quad = QuadNode::create(texture.get(), Size(20, 20));
    quad->setPosition(20, 20);
    root->addChild(quad);
    const GLView view = pixelView(40, 40);

    EXPECT_TRUE(colorNear(at(render(root, view), 20, 20), kRed));
    // Drawing the unchanged texture again must reuse the first upload, so the count stays at 1.
    render(root, view);
    EXPECT_EQ(renderer_->textures().uploadCount(), 1u);

    // This version is replaced before anything is drawn. Uploads happen at render time, so two
    // updates cost one upload and the count goes from 1 to 2, not 3.
    texture->updatePixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 0));
    std::vector<uint8_t> green(16 * 4 * 4);
    // The buffer starts as zeros, so setting bytes 1 and 3 of each four-byte pixel gives opaque
    // green.
    for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = 255, green[i + 3] = 255;
    texture->updatePixels(16, 4, green);  // a new size as well
    EXPECT_TRUE(colorNear(at(render(root, view), 20, 20), kGreen));
    EXPECT_EQ(renderer_->textures().uploadCount(), 2u);
}

TEST_F(SdlRendererTest, ATextureOutlivesTheRendererThatUploadedIt) {
    RefPtr<Texture2D> texture(solidTexture(kBlue));
    Node* root = Node::create();
    QuadNode* quad = QuadNode::create(texture.get(), Size(20, 20));
    quad->setPosition(20, 20);
    root->addChild(quad);
    const GLView view = pixelView(40, 40);

    EXPECT_TRUE(colorNear(at(render(root, view), 20, 20), kBlue));
    renderer_.reset();  // frees its SDL textures behind the Texture2D's back
    // The new renderer has no copy of this texture yet. It must make its own and not reuse what
    // the texture remembers from the first one.
    renderer_ = sdl::SdlRenderer::createHeadless();
    EXPECT_TRUE(colorNear(at(render(root, view), 20, 20), kBlue));
    // The renderer goes before the references do. Those dropped below, and any the pool still
    // holds until teardown, are then released with no renderer alive.
    renderer_.reset();
    root->removeAllChildren();
    texture.reset();  // the last release must not touch the dead renderers
}

TEST_F(SdlRendererTest, RunawayCoordinatesAreDroppedWithoutHarmingTheRest) {
    Node* root = Node::create();
    // Scaled by ten million, this quad would paint the whole frame red if it were drawn. It comes
    // first in the tree so that the green quad has to survive a bad neighbour ahead of it.
    QuadNode* huge = QuadNode::create(solidTexture(kRed), Size(10, 10));
    huge->setPosition(20, 20);
    huge->setScale(1.0e7f);
    root->addChild(huge);
    QuadNode* broken = QuadNode::create(solidTexture(kRed), Size(10, 10));
    broken->setPosition(std::numeric_limits<float>::quiet_NaN(), 5);
    root->addChild(broken);
    QuadNode* fine = QuadNode::create(solidTexture(kGreen), Size(10, 10));
    fine->setPosition(20, 20);
    root->addChild(fine);
    const sdl::RenderedFrame frame = render(root, pixelView(40, 40));
    EXPECT_TRUE(colorNear(at(frame, 20, 20), kGreen));
    // The green quad spans 15 to 25, so this corner tells whether the huge red one was really left
    // out.
    EXPECT_TRUE(colorNear(at(frame, 2, 2), kBlack));
}

TEST_F(SdlRendererTest, PiecesThatShareAnEdgeLeaveNoSeam) {
    // Three pieces side by side, as a scale-9 picture or a row of panels draws them, with their
    // edges between pixels; pictured and flat.
    RefPtr<Texture2D> texture(solidTexture(kWhite, 30, 30));
    // Neighbours use the same float for their common edge, so any gap between them comes from
    // rasterising, not from the input.
    const float edges[4] = {10.4f, 37.7f, 61.2f, 90.6f};
    for (Texture2D* t : {texture.get(), static_cast<Texture2D*>(nullptr)}) {
        SCOPED_TRACE(t ? "pictured" : "flat");
        std::vector<Vertex> vertices;
        for (int i = 0; i < 3; ++i) {
            const float x0 = edges[i], x1 = edges[i + 1], u0 = float(i) / 3, u1 = float(i + 1) / 3;
            // World y points up while picture rows run down, so the bottom corners take v = 1.
            // Each piece shows its own third of the picture.
            const Vertex bl{Vec2(x0, 20.3f), kWhite, u0, 1}, br{Vec2(x1, 20.3f), kWhite, u1, 1};
            const Vertex tl{Vec2(x0, 70.6f), kWhite, u0, 0}, tr{Vec2(x1, 70.6f), kWhite, u1, 0};
            // Two triangles per piece, sharing the diagonal from bottom right to top left. That
            // diagonal is a possible seam too.
            vertices.insert(vertices.end(), {bl, br, tl, tl, br, tr});
        }
        DrawList list;
        list.addTriangles(t, vertices);
        sdl::RenderedFrame frame;
        ASSERT_TRUE(renderer_->renderToFrame(list, pixelView(100, 100), frame));
        int gaps = 0;
        // The scan stays just inside the outer edges (10.4 to 90.6 across, 20.3 to 70.6 up), where
        // a pixel may be partly covered. A single pixel that isn't white counts as a gap.
        for (int y = 22; y < 69; ++y)
            for (int x = 11; x < 90; ++x) gaps += !colorNear(at(frame, x, y), kWhite);
        EXPECT_EQ(gaps, 0);
        EXPECT_TRUE(colorNear(at(frame, 95, 40), kBlack));
    }
}

TEST_F(SdlRendererTest, ALabelsOutlineIsDrawnAroundItsLetters) {
    const GLView view = pixelView(200, 80);
    // Counts nearly white pixels as letter and nearly red ones as rim. Blended edge pixels, such
    // as grey or pink, fall in neither group.
    auto countColours = [&](bool outline, int& letters, int& rim) {
        Node* root = Node::create();
        Label* label = Label::createWithSystemFont("HOME", "Arial", 40);
        // Inside a lambda this returns from the lambda alone. The counts then keep the zeros they
        // were declared with, and the size checks at the end fail as well.
        ASSERT_NE(label, nullptr);
        label->setTextColor(Color4B(255, 255, 255, 255));
        if (outline) label->enableOutline(Color4B(255, 0, 0, 255), 3);
        label->setPosition(100, 40);
        root->addChild(label);
        const sdl::RenderedFrame frame = render(root, view);
        letters = rim = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const Color4B c = frame.pixel(x, y);
                letters += c.r > 200 && c.g > 200 && c.b > 200;
                rim += c.r > 200 && c.g < 60 && c.b < 60;
            }
    };
    int plainLetters = 0, plainRim = 0, letters = 0, rim = 0;
    countColours(false, plainLetters, plainRim);
    countColours(true, letters, rim);
    EXPECT_GT(plainLetters, 300);
    // The plain label proves that red pixels come from the outline and not from ordinary letter
    // drawing.
    EXPECT_EQ(plainRim, 0);
    EXPECT_GT(letters, 150);       // the letters still show inside their outline
    EXPECT_GT(rim, letters / 2);   // a 3-unit rim around every stroke
}

}  // namespace
