/*
 * Puts a ListView through injected touches and stepped frames to check row layout, selection,
 * dragging, bounce, inertia, jumps, timed scrolls and the scroll bar. The fixture adds the list to
 * the running scene and logs its selection events as text, so a typical test makes a gesture and
 * then compares the log, the selected index or a world position. World y grows upwards: with ten
 * rows the inner container's y runs from -700 (top shown) to 0 (bottom shown). rowCentreY forces a
 * layout before it reads, so it can be called straight after the rows change.
 */
#include "engine/ui/ListView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"

using namespace engine;
using engine::ui::Button;
using engine::ui::CheckBox;
using engine::ui::ImageView;
using engine::ui::ListView;
using engine::ui::Widget;
using widget_test::SceneTest;

namespace {

// A 300 x 300 list at (100, 100)..(400, 400) of ten 300 x 100 rows: rows 0..2 show at first.
class ListViewTest : public SceneTest {
protected:
    // Bounce and inertia are off so that a drag leaves the content exactly where the finger let go
    // and tests can compare exact positions; a test that needs either turns it on itself. The zero
    // anchor makes (100, 100) the lower left corner of the list.
    void SetUp() override {
        SceneTest::SetUp();
        rowPicture = widget_test::writeOpaquePicture("list_row.png", 300, 100);
        list = ListView::create();
        list->setAnchorPoint(Vec2::ZERO);
        list->setPosition(100, 100);
        list->setContentSize(Size(300, 300));
        list->setBounceEnabled(false);
        list->setInertiaScrollEnabled(false);
        list->setClippingEnabled(true);
        list->setSwallowTouches(true);
        // The index is read inside the callback, so the log holds what the list reported at that
        // moment. It can differ from the index after the gesture, because a drag puts the old
        // selection back.
        list->addEventListener([this](Ref*, ListView::EventType t) {
            events.push_back(std::string(t == ListView::EventType::ON_SELECTED_ITEM_START ? "start " : "end ") +
                             std::to_string(list->getCurSelectedIndex()));
        });
        scene->addChild(list);
    }
    // The picture gives a row its 300 x 100 size, and opacity 0 makes the row itself invisible
    // without stopping it from being tapped. Rows are appended to what the list already holds, so
    // a test that fills twice has to empty it in between.
    void fill(bool touchableRows, int count = 10) {
        for (int i = 0; i < count; ++i) {
            ImageView* row = ImageView::create(rowPicture);
            row->setTouchEnabled(touchableRows);
            row->setOpacity(0);
            list->pushBackCustomItem(row);
        }
    }
    // The world y of the centre of row i as laid out now.
    float rowCentreY(int i) {
        list->doLayout();
        return list->getItem(i)->getWorldBoundingBox().getMidY();
    }
    std::string rowPicture;
    ListView* list = nullptr;
    std::vector<std::string> events;
};

// With the margin, each row's top lies 150 below the one before it: 400, 250 and 100.
TEST_F(ListViewTest, RowsStackFromTheTopWithTheMargin) {
    fill(false, 3);
    list->setItemsMargin(50);
    list->doLayout();
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 400));  // 3 x 100 + 2 x 50
    EXPECT_FLOAT_EQ(list->getItem(0)->getWorldBoundingBox().getMaxY(), 400);
    EXPECT_FLOAT_EQ(list->getItem(1)->getWorldBoundingBox().getMaxY(), 250);
    EXPECT_FLOAT_EQ(list->getItem(2)->getWorldBoundingBox().getMaxY(), 100);
    EXPECT_FLOAT_EQ(list->getItem(0)->getWorldBoundingBox().getMinX(), 100);

    // Fewer rows than fill the view: the inner container is the view's size, rows at the top.
    list->removeItem(2);
    // Going from the last row down keeps the index of the row still to be removed valid.
    list->removeItem(1);
    list->doLayout();
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 300));
    EXPECT_FLOAT_EQ(list->getItem(0)->getWorldBoundingBox().getMaxY(), 400);
    EXPECT_EQ(list->getItemCount(), 1u);
    EXPECT_EQ(list->getItem(5), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);
}

// A tap selects the row under it whether the rows hold touches themselves or not.
TEST_F(ListViewTest, TapSelectsTheRowUnderIt) {
    for (bool touchableRows : {true, false}) {
        SCOPED_TRACE(touchableRows ? "touchable rows" : "plain rows");
        list->removeAllItems();
        events.clear();
        fill(touchableRows);
        list->jumpToTop();
        // With the top shown, row 2 spans y 100..200, so this tap lands at y 150.
        tap(Vec2(250, rowCentreY(2)));
        EXPECT_EQ(events, (std::vector<std::string>{"start 2", "end 2"}));
        EXPECT_EQ(list->getCurSelectedIndex(), 2);

        // A wobble under the drag threshold is still a tap.
        events.clear();
        // The finger strays by (3, 4), which is 5 units in all and stays well inside row 1.
        touch(TouchPhase::Began, Vec2(250, rowCentreY(1)));
        touch(TouchPhase::Moved, Vec2(253, rowCentreY(1) + 4));
        touch(TouchPhase::Ended, Vec2(253, rowCentreY(1) + 4));
        EXPECT_EQ(events, (std::vector<std::string>{"start 1", "end 1"}));
    }
}

TEST_F(ListViewTest, DragScrollsWithoutSelecting) {
    fill(true);
    // A selection other than the touched row is set first, so that the check below can tell a
    // restored index from one that was merely left on row 2.
    list->setCurSelectedIndex(4);
    const float before = rowCentreY(0);
    // The content follows the finger for the full 150 units; nothing is lost to the distance that
    // first turns the touch into a drag.
    drag(Vec2(250, 150), Vec2(250, 300));
    EXPECT_FLOAT_EQ(rowCentreY(0), before + 150);
    EXPECT_EQ(events, (std::vector<std::string>{"start 2"}));  // the finger went down on row 2
    EXPECT_EQ(list->getCurSelectedIndex(), 4);                 // the drag kept the old selection
}

TEST_F(ListViewTest, DragStopsAtTheEndsWithoutBounce) {
    fill(false);
    const Vec2 top = list->getInnerContainerPosition();
    EXPECT_FLOAT_EQ(top.y, -700);  // 1000 high content, top shown
    drag(Vec2(250, 350), Vec2(250, 150));  // pulling down at the top: nothing to show
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -700);
    // Each drag lifts the content by 280: from -700 to -420, then -140, and the third would reach
    // 140 but is held at 0.
    drag(Vec2(250, 110), Vec2(250, 390));
    drag(Vec2(250, 110), Vec2(250, 390));
    drag(Vec2(250, 110), Vec2(250, 390));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);  // bottom row at the bottom
    EXPECT_FLOAT_EQ(list->getItem(9)->getWorldBoundingBox().getMinY(), 100);
}

TEST_F(ListViewTest, BounceSpringsBackAfterRelease) {
    fill(false);
    list->setBounceEnabled(true);
    drag(Vec2(250, 350), Vec2(250, 150));
    EXPECT_LT(list->getInnerContainerPosition().y, -700);  // pulled past the top
    // Half a second is 30 frames of the stepped loop; the spring back has to be over by then and
    // to land exactly on the limit.
    seconds(0.5f);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -700);
}

TEST_F(ListViewTest, FlickGlidesOnAndStaysInsideTheLimits) {
    fill(false);
    list->setInertiaScrollEnabled(true);
    // Two moves of 50 units, one frame apart, make the drag fast enough to leave speed for the
    // glide after release.
    drag(Vec2(250, 150), Vec2(250, 250), 2);
    const float released = list->getInnerContainerPosition().y;
    seconds(1.0f);
    const float settled = list->getInnerContainerPosition().y;
    EXPECT_GT(settled, released);
    EXPECT_LE(settled, 0);
    EXPECT_FALSE(list->isAutoScrolling());
}

TEST_F(ListViewTest, ButtonInARowIsCancelledWhenTheListIsDragged) {
    fill(true);
    const std::string invite = widget_test::writeOpaquePicture("list_invite.png", 60, 40);
    Button* button = Button::create(invite);
    // The position is relative to the row. Row 0 starts at (100, 300) in the world, so the
    // button's centre is at (350, 350).
    button->setPosition(250, 50);
    std::vector<Widget::TouchEventType> heard;
    button->addTouchEventListener([&](Ref*, Widget::TouchEventType t) { heard.push_back(t); });
    list->getItem(0)->addChild(button);
    const Vec2 onButton = button->convertToWorldSpaceAR(Vec2::ZERO);
    // The touch begins on the button and then moves 100 up, so the list takes it over as a scroll.
    // The button must hear a cancel as its last event, not an end, and the row must not be
    // selected.
    drag(onButton, onButton + Vec2(0, 100));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), Widget::TouchEventType::BEGAN);
    EXPECT_EQ(heard.back(), Widget::TouchEventType::CANCELLED);
    EXPECT_TRUE(std::find(events.begin(), events.end(), "end 0") == events.end()) << ::testing::PrintToString(events) << heard.size();

    // A plain tap on it is the button's and selects its row too.
    heard.clear();
    events.clear();
    // The drag left the content 100 units higher; going back to the top puts the button inside the
    // view again before it is tapped.
    list->jumpToTop();
    tap(button->convertToWorldSpaceAR(Vec2::ZERO));
    EXPECT_EQ(heard.back(), Widget::TouchEventType::ENDED);
    EXPECT_EQ(events, (std::vector<std::string>{"start 0", "end 0"}));
}

TEST_F(ListViewTest, RowsScrolledOutOfTheViewCannotBeHit) {
    fill(true);
    // Row 3 lies just below the view (y 0..100 in the world) while the top is shown.
    const float hidden = rowCentreY(3);
    ASSERT_LT(hidden, 100);
    tap(Vec2(250, hidden));
    EXPECT_TRUE(events.empty());

    // The same point hits row 3 once clipping is off, which shows that clipping alone kept the
    // first tap out.
    list->setClippingEnabled(false);
    tap(Vec2(250, hidden));
    EXPECT_EQ(events, (std::vector<std::string>{"start 3", "end 3"}));
}

TEST_F(ListViewTest, JumpAndScrollBringAnItemIntoView) {
    fill(false);
    list->jumpToItem(7);
    EXPECT_FLOAT_EQ(rowCentreY(7), 250);  // centred in the view
    list->jumpToTop();
    EXPECT_FLOAT_EQ(rowCentreY(0), 350);
    // Centring row 9 would need the container at y 100, beyond its upper limit of 0, so the jump
    // stops at 0.
    list->jumpToItem(9, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);  // as far as the limit allows
    list->jumpToTop();

    // The first point picks a spot in the view and the second a spot in the item; (0.5, 1) for
    // both lines up the two top edges. Row 5's top is 500 above the container's bottom, so the
    // container ends at y -200, inside its limits.
    list->scrollToItem(5, Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(rowCentreY(0), 350);  // nothing moves before a frame
    seconds(0.25f);
    EXPECT_TRUE(list->isAutoScrolling());
    // 15 frames have run and 18 more follow, 33 in all, which is past the 30 frames that the
    // scroll lasts.
    seconds(0.3f);
    EXPECT_FALSE(list->isAutoScrolling());
    EXPECT_FLOAT_EQ(list->getItem(5)->getWorldBoundingBox().getMaxY(), 400);  // at the top
}

TEST_F(ListViewTest, SelectionListenerMayRebuildTheList) {
    fill(true);
    // The listener destroys the rows while the tap on one of them is still being handled, so the
    // list must not rely on the touched row after the callback. Refilling selects nothing, hence
    // the index of -1 at the end.
    list->addEventListener([this](Ref*, ListView::EventType t) {
        if (t == ListView::EventType::ON_SELECTED_ITEM_END) {
            list->removeAllItems();
            fill(true, 2);
        }
    });
    tap(Vec2(250, rowCentreY(1)));
    frames(2);
    EXPECT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(list->getCurSelectedIndex(), -1);
}

TEST_F(ListViewTest, ItemRemovedFromOutsideLeavesTheList) {
    fill(false, 3);
    list->setCurSelectedIndex(2);
    // The row leaves through the node tree and not through removeItem, so the list has to notice
    // the loss by itself. One frame runs before the count and the index are read.
    list->getItem(0)->removeFromParent();
    frames(1);
    EXPECT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(list->getCurSelectedIndex(), 1);  // the same row, one place up
}

TEST_F(ListViewTest, ScrollBarStaysWithItsColourAndWidthWhenAutoHideIsOff) {
    fill(false);
    list->setScrollBarEnabled(true);
    list->setScrollBarColor(Color3B(0, 255, 0));
    list->setScrollBarWidth(20);
    list->setScrollBarOpacity(255);
    list->setScrollBarAutoHideEnabled(false);
    // Two seconds without any scrolling give an auto-hiding bar time to fade; with hiding off it
    // must still be drawn at full opacity.
    seconds(2);
    DrawList drawing;
    scene->visit(drawing, AffineTransform::IDENTITY);
    bool found = false;
    for (const DrawCommand& c : drawing.commands()) {
        // The bar is recognised as untextured triangles in the pure green set above. Its extent is
        // then measured from the vertices.
        if (c.kind != DrawCommand::Kind::Triangles || c.texture || c.vertices.empty()) continue;
        if (!(c.vertices[0].color == Color4B(0, 255, 0, 255))) continue;
        float minX = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const Vertex& v : c.vertices) {
            minX = std::min(minX, v.pos.x), maxX = std::max(maxX, v.pos.x), maxY = std::max(maxY, v.pos.y);
        }
        EXPECT_FLOAT_EQ(maxX - minX, 20);
        EXPECT_LE(maxX, 400);
        EXPECT_NEAR(maxY, 400 - list->getScrollBarPositionFromCorner().y, 1e-3);  // top shown: bar at the top
        found = true;
    }
    EXPECT_TRUE(found);

    // Width 0 draws no bar.
    list->setScrollBarWidth(0);
    DrawList none;
    scene->visit(none, AffineTransform::IDENTITY);
    for (const DrawCommand& c : none.commands()) {
        if (c.kind == DrawCommand::Kind::Triangles && !c.vertices.empty()) {
            EXPECT_FALSE(c.vertices[0].color == Color4B(0, 255, 0, 255));
        }
    }
}

// The country list: each invisible row holds a visible flag and a check box; the selection end
// moves the tick from the old row to the new one.
TEST_F(ListViewTest, PickingTheTickedRowAgainKeepsItsTick) {
    const std::string off = widget_test::writeOpaquePicture("tick_off.png", 40, 40);
    const std::string on = widget_test::writeOpaquePicture("tick_on.png", 40, 40);
    const std::string flag = widget_test::writeOpaquePicture("flag.png", 60, 40);
    fill(true, 5);
    // The box is added before the flag, so the flag is child 1 of its row, and tag 111 is how the
    // tick lambda finds the box again.
    for (Widget* row : list->getItems()) {
        CheckBox* box = CheckBox::create(off, on);
        box->setPosition(25, 50);
        row->addChild(box, 0, 111);
        Sprite* picture = Sprite::create(flag);
        picture->setPosition(125, 50);
        row->addChild(picture);
    }
    int picked = 1;
    auto tick = [this](int row) { return static_cast<CheckBox*>(list->getItem(row)->getChildByTag(111)); };
    tick(picked)->setSelected(true);
    list->setCurSelectedIndex(picked);
    list->addEventListener([&](Ref*, ListView::EventType t) {
        if (t != ListView::EventType::ON_SELECTED_ITEM_END) return;
        // Clearing before setting matters when the same row is picked again: old and new are then
        // one box, and the reverse order would leave it without its tick.
        tick(picked)->setSelected(false);
        picked = list->getCurSelectedIndex();
        tick(picked)->setSelected(true);
    });
    // The row's own opacity is 0, so this also checks that a row does not pass its opacity on to
    // its children.
    EXPECT_EQ(list->getItem(0)->getChildren()[1]->getDisplayedOpacity(), 255);  // the flag shows

    for (bool onTheBox : {true, false}) {
        SCOPED_TRACE(onTheBox ? "tap on the tick" : "tap on the row");
        // x 300 lies on the row but clear of both the box, centred at x 125, and the flag, which
        // ends at x 255.
        const Vec2 at = onTheBox ? tick(1)->convertToWorldSpaceAR(Vec2::ZERO) : Vec2(300, rowCentreY(1));
        tap(at);
        EXPECT_EQ(picked, 1);
        EXPECT_TRUE(tick(1)->isSelected());
    }
    tap(tick(2)->convertToWorldSpaceAR(Vec2::ZERO));
    EXPECT_EQ(picked, 2);
    EXPECT_FALSE(tick(1)->isSelected());
    EXPECT_TRUE(tick(2)->isSelected());
}

}  // namespace
