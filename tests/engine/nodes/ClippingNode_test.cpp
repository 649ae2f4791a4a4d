#include "engine/nodes/ClippingNode.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/Layer.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/WidgetTestSupport.h"

using namespace engine;
using widget_test::SceneTest;

namespace {

class ClippingNodeTest : public SceneTest {};

// A 100 x 100 picture, opaque except for a fully transparent 40 x 40 hole in its middle.
std::string holePicture() {
    return widget_test::writePicture("clip_hole.png", 100, 100, [](int x, int y) {
        return uint8_t(x >= 30 && x < 70 && y >= 30 && y < 70 ? 0 : 255);
    });
}

TEST_F(ClippingNodeTest, RectangleStencilDecidesWhatChildrenCanBeHit) {
    auto* clip = ClippingNode::create(LayerColor::create(Color4B::WHITE, 100, 50));
    clip->setPosition(200, 200);
    scene->addChild(clip);
    Node* child = Node::create();
    clip->addChild(child);

    struct Case {
        Vec2 point;
        bool inverted;
        bool clippedOut;
    };
    const Case cases[] = {
        {{250, 225}, false, false}, {{350, 225}, false, true}, {{250, 260}, false, true},
        {{250, 225}, true, true},   {{350, 225}, true, false},
    };
    for (const Case& c : cases) {
        clip->setInverted(c.inverted);
        EXPECT_EQ(ClippingNode::isPointClippedOut(child, c.point), c.clippedOut)
            << c.point.x << "," << c.point.y << " inverted " << c.inverted;
        EXPECT_EQ(clip->isPointVisible(c.point), !c.clippedOut);
    }
    // The stencil is not clipped by its own clip, and nodes outside clips never are.
    EXPECT_FALSE(ClippingNode::isPointClippedOut(clip->getStencil(), Vec2(350, 225)));
    EXPECT_FALSE(ClippingNode::isPointClippedOut(clip, Vec2(350, 225)));
}

TEST_F(ClippingNodeTest, AlphaThresholdLetsTransparentStencilPixelsThrough) {
    auto* stencil = ui::ImageView::create(holePicture());
    stencil->setAnchorPoint(Vec2::ZERO);
    auto* clip = ClippingNode::create(stencil);
    scene->addChild(clip);
    Node* child = Node::create();
    clip->addChild(child);
    const Vec2 hole(50, 50), solid(10, 10), outside(150, 50);

    // Threshold 1: every drawn stencil pixel counts, the hole too.
    EXPECT_FALSE(ClippingNode::isPointClippedOut(child, hole));
    clip->setAlphaThreshold(0.05f);
    EXPECT_TRUE(ClippingNode::isPointClippedOut(child, hole));
    EXPECT_FALSE(ClippingNode::isPointClippedOut(child, solid));
    EXPECT_TRUE(ClippingNode::isPointClippedOut(child, outside));
    clip->setInverted(true);
    EXPECT_FALSE(ClippingNode::isPointClippedOut(child, hole));
    EXPECT_TRUE(ClippingNode::isPointClippedOut(child, solid));
    EXPECT_FALSE(ClippingNode::isPointClippedOut(child, outside));
}

// A panel with a window: the panel picture bounds the outer clip and is drawn by an inverted
// inner clip whose stencil is the window picture, so what lies under the panel shows through.
TEST_F(ClippingNodeTest, NestedPanelWithInvertedWindow) {
    const std::string panelFile = widget_test::writeOpaquePicture("clip_panel.png", 200, 200);
    auto* panel = ui::ImageView::create(panelFile);
    panel->setAnchorPoint(Vec2::ZERO);
    auto* outer = ClippingNode::create(panel);
    outer->setContentSize(Size(200, 200));
    outer->setAnchorPoint(Vec2(0.5f, 0.5f));
    outer->setPosition(320, 568);  // covers 220..420 x 468..668
    auto* windowHolder = Node::create();
    auto* window = ui::ImageView::create(holePicture());
    window->setPosition(100, 100);  // opaque ring, transparent middle 80..120 in the panel
    windowHolder->addChild(window);
    auto* inner = ClippingNode::create(windowHolder);
    inner->setInverted(true);
    inner->setAlphaThreshold(0.05f);
    inner->addChild(panel);  // the outer stencil is also the inner's drawn child
    outer->addChild(inner);
    scene->addChild(outer);
    frames(1);

    // The window picture spans 270..370 across, its transparent middle 300..340.
    const Vec2 windowMiddle(320, 568), ring(295, 568), panelOnly(230, 478), outside(500, 568);
    EXPECT_FALSE(ClippingNode::isPointClippedOut(panel, windowMiddle));  // transparent: not stencilled
    EXPECT_TRUE(ClippingNode::isPointClippedOut(panel, ring));           // the window: panel cut away
    EXPECT_FALSE(ClippingNode::isPointClippedOut(panel, panelOnly));
    EXPECT_TRUE(ClippingNode::isPointClippedOut(panel, outside));

    // Drawing: outer clip around the inner clip, each with its stencil, closed in order.
    DrawList list;
    scene->visit(list, AffineTransform::IDENTITY);
    const auto& top = list.commands();
    ASSERT_GE(top.size(), 2u);
    const DrawCommand* outerBegin = nullptr;
    for (const auto& c : top)
        if (c.kind == DrawCommand::Kind::BeginClip && !outerBegin) outerBegin = &c;
    ASSERT_NE(outerBegin, nullptr);
    EXPECT_FALSE(outerBegin->inverted);
    EXPECT_EQ(outerBegin->alphaThreshold, 1.0f);
    ASSERT_TRUE(outerBegin->stencil);
    EXPECT_EQ(outerBegin->stencil->size(), 1u);  // the panel picture
    int begins = 0, ends = 0;
    const DrawCommand* innerBegin = nullptr;
    for (const auto& c : top) {
        if (c.kind == DrawCommand::Kind::BeginClip) {
            if (++begins == 2) innerBegin = &c;
        }
        if (c.kind == DrawCommand::Kind::EndClip) ++ends;
    }
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(ends, 2);
    ASSERT_NE(innerBegin, nullptr);
    EXPECT_TRUE(innerBegin->inverted);
    EXPECT_FLOAT_EQ(innerBegin->alphaThreshold, 0.05f);
    EXPECT_EQ(top.back().kind, DrawCommand::Kind::EndClip);
    EXPECT_TRUE(panel->isRunning());

    // Leaving and re-entering the scene does not double the stencil's life cycle.
    outer->retain();
    outer->removeFromParent();
    EXPECT_FALSE(panel->isRunning());
    scene->addChild(outer);
    outer->release();
    EXPECT_TRUE(panel->isRunning());
}

TEST_F(ClippingNodeTest, WithoutStencilOnlyAnInvertedClipShowsItsChildren) {
    auto* clip = ClippingNode::create();
    scene->addChild(clip);
    Node* child = Node::create();
    clip->addChild(child);
    EXPECT_TRUE(ClippingNode::isPointClippedOut(child, Vec2(10, 10)));
    clip->setInverted(true);
    EXPECT_FALSE(ClippingNode::isPointClippedOut(child, Vec2(10, 10)));

    // A hidden stencil counts as none.
    clip->setStencil(LayerColor::create(Color4B::WHITE, 100, 100));
    EXPECT_TRUE(ClippingNode::isPointClippedOut(child, Vec2(10, 10)));
    clip->getStencil()->setVisible(false);
    EXPECT_FALSE(ClippingNode::isPointClippedOut(child, Vec2(10, 10)));
}

TEST_F(ClippingNodeTest, StencilWithoutParentFollowsTheClipsLifeCycle) {
    Node* stencil = LayerColor::create(Color4B::WHITE, 10, 10);
    auto* clip = ClippingNode::create(stencil);
    EXPECT_FALSE(stencil->isRunning());
    scene->addChild(clip);
    EXPECT_TRUE(stencil->isRunning());
    Node* replacement = Node::create();
    replacement->retain();
    clip->setStencil(replacement);
    EXPECT_TRUE(replacement->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(replacement->isRunning());
    replacement->release();
}

}  // namespace
