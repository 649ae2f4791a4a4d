/*
 * Checks how a ScrollView places, moves, limits and draws its inner container, and how a
 * Scale9Sprite cuts up a stretched picture. The fixture puts a view into the running scene, and
 * tests move it by drags, jumps or timed scrolls and then read the container's position. That
 * position is the container's lower left corner within the view, so showing the top means y = view
 * height - container height, here 200 - 800 = -600, and showing the bottom means y = 0.
 */
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "engine/nodes/Label.h"
#include "engine/ui/Scale9Sprite.h"

using namespace engine;
using engine::ui::Scale9Sprite;
using engine::ui::ScrollView;
using widget_test::SceneTest;

namespace {

// A 200 x 200 view at (100, 100) over a 1000 x 800 inner container.
class ScrollViewTest : public SceneTest {
protected:
    // Inertia is off so that the container stops where the finger does. The direction is set to
    // both, as the drag test needs sideways movement too.
    void SetUp() override {
        SceneTest::SetUp();
        view = ScrollView::create();
        view->setAnchorPoint(Vec2::ZERO);
        view->setPosition(100, 100);
        view->setContentSize(Size(200, 200));
        view->setDirection(ScrollView::Direction::BOTH);
        view->setInertiaScrollEnabled(false);
        view->setInnerContainerSize(Size(1000, 800));
        scene->addChild(view);
    }
    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, ChildrenLiveInTheInnerContainerWhichStartsTopLeft) {
    Node* child = Node::create();
    view->addChild(child, 0, 7);
    // The child is added to the view yet its parent is the inner container, so removeChild on the
    // view has to look there as well.
    EXPECT_EQ(child->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getInnerContainer()->getChildByTag(7), child);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -600));
    view->removeChild(child);
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(ScrollViewTest, DragMovesBothWaysWithinTheLimits) {
    drag(Vec2(250, 150), Vec2(150, 250));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-100, -500));
    // Each of these drags moves the container by (-180, 180). From (-100, -500), y reaches its
    // limit of 0 on the third and x its limit of 200 - 1000 = -800 on the fourth; the fifth pushes
    // against both.
    drag(Vec2(290, 110), Vec2(110, 290));
    drag(Vec2(290, 110), Vec2(110, 290));
    drag(Vec2(290, 110), Vec2(110, 290));
    drag(Vec2(290, 110), Vec2(110, 290));
    drag(Vec2(290, 110), Vec2(110, 290));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-800, 0));

    // A vertical view ignores the sideways part of a drag.
    view->setDirection(ScrollView::Direction::VERTICAL);
    // The jumps put the container back at (0, -600), so the next drag shows its upward 100 alone.
    view->jumpToTop();
    view->jumpToLeft();
    drag(Vec2(250, 150), Vec2(150, 250));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -500));

    // Touches outside the view do not scroll it.
    drag(Vec2(400, 150), Vec2(400, 250));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -500));
}

TEST_F(ScrollViewTest, GrowingTheInnerContainerKeepsItsTopAndJumpToBottomShowsTheEnd) {
    // The log view pattern: the text grows, the container grows with it, the view shows the end.
    view->setDirection(ScrollView::Direction::BOTH);
    // Keeping the top in place means y = 200 - 1200 = -1000; the added height goes below the part
    // that is shown.
    view->setInnerContainerSize(Size(5000, 1200));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -1000));
    view->jumpToBottom();
    EXPECT_EQ(view->getInnerContainerPosition().y, 0);
    view->jumpToRight();
    EXPECT_EQ(view->getInnerContainerPosition().x, -4800);
    // Smaller than the view: it is held at the view's size.
    view->setInnerContainerSize(Size(50, 50));
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 200));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, TimedScrollEasesToItsEnd) {
    view->scrollToBottom(1.0f);
    seconds(0.5f);
    // Exactly half the way would be y -300.
    const float halfway = view->getInnerContainerPosition().y;
    EXPECT_GT(halfway, -600 * 0.5f);  // easing out: more than half the way after half the time
    EXPECT_LT(halfway, 0);
    seconds(0.6f);
    EXPECT_EQ(view->getInnerContainerPosition().y, 0);
    EXPECT_FALSE(view->isAutoScrolling());
}

TEST_F(ScrollViewTest, BackgroundAndClipAreDrawnAroundTheContent) {
    view->setBackGroundColorType(ScrollView::BackGroundColorType::SOLID);
    view->setBackGroundColor(Color3B(128, 128, 128));
    DrawList list;
    scene->visit(list, AffineTransform::IDENTITY);
    const auto& c = list.commands();
    ASSERT_GE(c.size(), 3u);
    // The background has to come before the clip begins, as it is drawn first and the content
    // follows inside the clip.
    EXPECT_EQ(c[0].kind, DrawCommand::Kind::Triangles);
    EXPECT_EQ(c[0].vertices[0].color, Color4B(128, 128, 128, 255));
    EXPECT_EQ(c[1].kind, DrawCommand::Kind::BeginClip);
    bool ended = false;
    for (const DrawCommand& d : c) ended |= d.kind == DrawCommand::Kind::EndClip;
    EXPECT_TRUE(ended);

    view->setClippingEnabled(false);
    DrawList open;
    scene->visit(open, AffineTransform::IDENTITY);
    for (const DrawCommand& d : open.commands()) EXPECT_NE(d.kind, DrawCommand::Kind::BeginClip);
}

TEST_F(ScrollViewTest, NineSliceKeepsItsCornersWhenStretched) {
    widget_test::writeOpaquePicture("nine.png", 30, 30);
    Scale9Sprite* nine = Scale9Sprite::create("nine.png");
    ASSERT_NE(nine, nullptr);
    nine->setAnchorPoint(Vec2::ZERO);
    nine->setContentSize(Size(300, 90));
    DrawList list;
    nine->visit(list, AffineTransform::IDENTITY);
    ASSERT_EQ(list.size(), 1u);
    const auto& v = list.commands()[0].vertices;
    // Nine parts of two triangles each, with three vertices per triangle, make 54 vertices.
    ASSERT_EQ(v.size(), 9u * 6);
    // The first part is the top-left corner: 10 x 10 units, showing the picture's first third.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (size_t i = 0; i < 6; ++i) {
        minX = std::min(minX, v[i].pos.x), maxX = std::max(maxX, v[i].pos.x);
        minY = std::min(minY, v[i].pos.y), maxY = std::max(maxY, v[i].pos.y);
    }
    // The corner keeps its 10 x 10 size and sits against the top of the 90 high sprite, so its
    // lower edge is at y 80.
    EXPECT_EQ(Rect(minX, minY, maxX - minX, maxY - minY), Rect(0, 80, 10, 10));
    EXPECT_EQ(Scale9Sprite::create("missing_nine.png"), nullptr);
}

}  // namespace
