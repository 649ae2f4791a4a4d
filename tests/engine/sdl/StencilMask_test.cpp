// The CPU stencil mask: the rectangles it hands the painter, and agreement with ClippingNode's
// own hit rule, so that what a clip shows is exactly what it lets a touch reach.
#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/render/StencilMask.h"

using namespace engine;
using engine::render::PixelMapping;
using engine::render::PixelRect;
using namespace sdltest;

namespace {

long long areaOf(const std::vector<PixelRect>& rects) {
    long long a = 0;
    for (const PixelRect& r : rects) a += (long long)r.w * r.h;
    return a;
}

// Frees what a test made (the autorelease pool outlives no test).
class StencilMask : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override { Director::getInstance()->reset(); }
};

DrawList& stencilOf(DrawList& list, Node* stencil) {
    stencil->visit(list, AffineTransform::IDENTITY);
    return list;
}

TEST_F(StencilMask, ARectangleLeavesFourMergedBandsAroundIt) {
    QuadNode* q = QuadNode::create(nullptr, Size(40, 20));
    q->setPosition(50, 50);  // pixels x 30..70, y 40..60
    DrawList list;
    const GLView view = pixelView(100, 100);
    render::StencilMask mask;
    mask.build(stencilOf(list, q).commands(), PixelMapping::fromView(view), 100, 100, 1.0f);
    EXPECT_EQ(mask.bounds(), (PixelRect{30, 40, 40, 20}));

    std::vector<PixelRect> hidden;
    mask.hiddenRects(PixelRect{0, 0, 100, 100}, false, hidden);
    EXPECT_EQ(hidden.size(), 4u);  // above, left, right, below
    EXPECT_EQ(areaOf(hidden), 100 * 100 - 40 * 20);

    hidden.clear();
    mask.hiddenRects(PixelRect{0, 0, 100, 100}, true, hidden);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0], (PixelRect{30, 40, 40, 20}));

    hidden.clear();
    mask.hiddenRects(PixelRect{35, 45, 10, 10}, false, hidden);  // content wholly inside
    EXPECT_TRUE(hidden.empty());
}

TEST_F(StencilMask, CoversExactlyThePointsTheClipLetsTouchesThrough) {
    // A turned, stretched, alpha-tested disc: every rule at once.
    Texture2D* disc = makeTexture(30, 30, [](int x, int y) {
        const float dx = float(x) + 0.5f - 15, dy = float(y) + 0.5f - 15;
        return Color4B(255, 255, 255, dx * dx + dy * dy <= 144 ? 255 : 0);
    });
    QuadNode* stencil = QuadNode::create(disc, Size(30, 30));
    stencil->setPosition(47, 52);
    stencil->setScale(2.0f, 1.3f);
    stencil->setRotation(30);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.05f);
    RefPtr<Node> keep(clip);

    const GLView view = pixelView(100, 100);
    DrawList list;
    render::StencilMask mask;
    mask.build(stencilOf(list, stencil).commands(), PixelMapping::fromView(view), 100, 100, 0.05f);
    int covered = 0, disagree = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const Vec2 world = view.windowToWorld(Vec2(float(x) + 0.5f, float(y) + 0.5f));
            const bool shown = mask.covers(x, y);
            covered += shown;
            disagree += shown != clip->isPointVisible(world);
        }
    EXPECT_GT(covered, 500);
    EXPECT_EQ(disagree, 0);
}

}  // namespace
