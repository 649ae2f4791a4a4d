// Clipping nodes on the software renderer: plain and inverted stencils, the alpha threshold,
// nesting two deep as the photo-window panels do, and what is drawn around a clip.
#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/sdl/SdlPainter.h"

using namespace engine;
using namespace sdltest;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

// 40 x 40, opaque with a transparent 20 x 20 middle.
Texture2D* ringTexture() {
    return makeTexture(40, 40, [](int x, int y) {
        const bool middle = x >= 10 && x < 30 && y >= 10 && y < 30;
        return middle ? Color4B(255, 255, 255, 0) : Color4B(255, 255, 255, 255);
    });
}

// 30 x 30, transparent with an opaque disc of radius 10 in the middle: a photo window's hole.
Texture2D* discTexture() {
    return makeTexture(30, 30, [](int x, int y) {
        const float dx = float(x) + 0.5f - 15, dy = float(y) + 0.5f - 15;
        return dx * dx + dy * dy <= 100 ? Color4B(255, 255, 255, 255) : Color4B(255, 255, 255, 0);
    });
}

QuadNode* fullFrame(Color4B color) {
    QuadNode* q = QuadNode::create(nullptr, Size(100, 100));
    q->setPosition(50, 50);
    q->setColor(Color3B(color.r, color.g, color.b));
    q->setOpacity(color.a);
    return q;
}

QuadNode* stencilQuad(Texture2D* texture, float size, float rotation = 0) {
    QuadNode* q = QuadNode::create(texture, Size(size, size));
    q->setPosition(50, 50);
    q->setRotation(rotation);
    return q;
}

struct Probe {
    int x, y;  // world = pixels, y up
    Color4B color;
};

class SdlClippingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        renderer_ = sdl::SdlRenderer::createHeadless();
        ASSERT_TRUE(renderer_);
    }
    // Frees what the test made (the autorelease pool outlives no test).
    void TearDown() override { Director::getInstance()->reset(); }
    // Green background, then `clip` (holding whatever the case put in it), then `after`.
    sdl::RenderedFrame render(Node* clip, Node* after = nullptr) {
        Node* root = Node::create();
        root->addChild(fullFrame(kGreen));
        if (clip->getParent()) clip->removeFromParentAndCleanup(false);  // drawn again in a new frame
        root->addChild(clip);
        if (after) root->addChild(after);
        DrawList list;
        root->visit(list, AffineTransform::IDENTITY);
        sdl::RenderedFrame frame;
        EXPECT_TRUE(renderer_->renderToFrame(list, pixelView(100, 100), frame));
        return frame;
    }
    void expectProbes(const sdl::RenderedFrame& frame, const std::vector<Probe>& probes) {
        for (const Probe& p : probes)
            EXPECT_TRUE(colorNear(at(frame, p.x, p.y), p.color)) << "at " << p.x << "," << p.y;
    }
    std::unique_ptr<sdl::SdlRenderer> renderer_;
};

struct ClipCase {
    const char* name;
    std::function<Node*()> stencil;  // null: no stencil at all
    bool inverted;
    float alphaThreshold;
    std::vector<Probe> probes;
};

TEST_F(SdlClippingTest, ContentShowsOnlyWhereTheStencilLetsItThrough) {
    const std::vector<ClipCase> cases = {
        {"square", [] { return stencilQuad(nullptr, 40); }, false, 1,
         {{50, 50, kRed}, {31, 50, kRed}, {28, 50, kGreen}, {10, 10, kGreen}, {50, 72, kGreen}}},
        {"square inverted", [] { return stencilQuad(nullptr, 40); }, true, 1,
         {{50, 50, kGreen}, {31, 50, kGreen}, {28, 50, kRed}, {10, 10, kRed}}},
        {"ring without alpha test counts whole", [] { return stencilQuad(ringTexture(), 40); }, false, 1,
         {{50, 50, kRed}, {35, 50, kRed}, {10, 10, kGreen}}},
        {"ring with alpha test has a hole", [] { return stencilQuad(ringTexture(), 40); }, false, 0.05f,
         {{50, 50, kGreen}, {35, 50, kRed}, {10, 10, kGreen}}},
        {"ring inverted with alpha test shows through the hole", [] { return stencilQuad(ringTexture(), 40); }, true,
         0.05f, {{50, 50, kRed}, {35, 50, kGreen}, {10, 10, kRed}}},
        {"turned 45 degrees", [] { return stencilQuad(nullptr, 40, 45); }, false, 1,
         {{50, 75, kRed}, {75, 50, kRed}, {68, 68, kGreen}, {32, 32, kGreen}}},
        {"transparent stencil fails the alpha test",
         [] {
             QuadNode* q = stencilQuad(nullptr, 40);
             q->setOpacity(0);
             return q;
         },
         false, 0.05f, {{50, 50, kGreen}}},
        {"no stencil hides everything", nullptr, false, 1, {{50, 50, kGreen}, {10, 10, kGreen}}},
        {"no stencil inverted shows everything", nullptr, true, 1, {{50, 50, kRed}, {10, 10, kRed}}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClippingNode* clip = ClippingNode::create(c.stencil ? c.stencil() : nullptr);
        clip->setInverted(c.inverted);
        clip->setAlphaThreshold(c.alphaThreshold);
        clip->addChild(fullFrame(kRed));
        expectProbes(render(clip), c.probes);
    }
}

TEST_F(SdlClippingTest, PhotoWindowPanelNestsAnInvertedHoleInsideThePanel) {
    // The panel's rectangle bounds everything; inside it an inverted, alpha-tested disc cuts the hole.
    ClippingNode* panel = ClippingNode::create(stencilQuad(nullptr, 60));
    ClippingNode* hole = ClippingNode::create(stencilQuad(discTexture(), 30));
    hole->setInverted(true);
    hole->setAlphaThreshold(0.05f);
    hole->addChild(fullFrame(kRed));
    panel->addChild(hole);
    expectProbes(render(panel), {{50, 50, kGreen},   // in the hole
                                 {50, 62, kRed},     // in the panel, past the disc's edge
                                 {37, 37, kRed},     // a corner of the disc's picture, transparent
                                 {25, 50, kRed},     // near the panel's edge
                                 {10, 10, kGreen},   // outside the panel
                                 {50, 85, kGreen}}); // outside the panel
}

TEST_F(SdlClippingTest, NestedClipsShowOnlyWhereBothAgree) {
    QuadNode* leftHalf = QuadNode::create(nullptr, Size(50, 100));
    leftHalf->setPosition(25, 50);
    QuadNode* topHalf = QuadNode::create(nullptr, Size(100, 50));
    topHalf->setPosition(50, 75);
    ClippingNode* outer = ClippingNode::create(leftHalf);
    ClippingNode* inner = ClippingNode::create(topHalf);
    inner->addChild(fullFrame(kRed));
    outer->addChild(inner);
    expectProbes(render(outer), {{20, 80, kRed}, {80, 80, kGreen}, {20, 20, kGreen}, {80, 20, kGreen}});
}

TEST_F(SdlClippingTest, ClippedContentBlendsWithWhatIsUnderAndLaterDrawingSurvives) {
    ClippingNode* clip = ClippingNode::create(stencilQuad(nullptr, 40));
    clip->addChild(fullFrame(Color4B(255, 0, 0, 128)));
    QuadNode* after = QuadNode::create(nullptr, Size(10, 10));
    after->setPosition(10, 10);
    after->setColor(Color3B(0, 0, 255));
    expectProbes(render(clip, after), {{50, 50, Color4B(128, 127, 0, 255)}, {80, 80, kGreen}, {10, 10, kBlue}});
}

TEST_F(SdlClippingTest, AnUnchangedStencilIsNotRasterisedAgain) {
    QuadNode* stencil = stencilQuad(ringTexture(), 40);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.05f);
    QuadNode* content = fullFrame(kRed);
    clip->addChild(content);
    RefPtr<Node> keep(clip);

    render(clip);
    content->setPosition(55, 50);  // content scrolling under a still stencil
    render(clip);
    EXPECT_EQ(renderer_->painter().maskBuilds(), 1u);

    stencil->setPosition(40, 50);
    const sdl::RenderedFrame moved = render(clip);
    EXPECT_EQ(renderer_->painter().maskBuilds(), 2u);
    EXPECT_TRUE(colorNear(at(moved, 40, 50), kGreen));  // the hole moved with the stencil
    EXPECT_TRUE(colorNear(at(moved, 25, 50), kRed));
}

}  // namespace
