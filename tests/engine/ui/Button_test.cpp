/*
 * Checks what buttons, image views and check boxes report for touches, and which picture they show
 * in each state. The fixture writes small opaque pictures and hooks the touch and click listeners
 * of the buttons it makes to one shared list, so a test sends touches and compares the list with
 * the expected order. The list grows through a whole test and is cleared by hand where earlier
 * entries would count. A fixture button is 100 by 40 around (200, 300), covering x 150..250 and y
 * 280..320, which decides whether a touch point is on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"

using namespace engine;
using engine::ui::Button;
using engine::ui::CheckBox;
using engine::ui::ImageView;
using engine::ui::Widget;
using widget_test::SceneTest;

namespace {

const char* phaseName(Widget::TouchEventType t) {
    switch (t) {
        case Widget::TouchEventType::BEGAN: return "began";
        case Widget::TouchEventType::MOVED: return "moved";
        case Widget::TouchEventType::ENDED: return "ended";
        case Widget::TouchEventType::CANCELLED: return "cancelled";
    }
    // Reached only for a value outside the four named phases.
    return "?";
}

class ButtonTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        normal = widget_test::writeOpaquePicture("btn_normal.png", 100, 40);
        pressed = widget_test::writeOpaquePicture("btn_pressed.png", 100, 40);
        disabled = widget_test::writeOpaquePicture("btn_disabled.png", 100, 40);
    }
    // A button centred at (200, 300), recording what its listeners hear.
    Button* addButton(Node* parent = nullptr) {
        Button* b = Button::create(normal, pressed, disabled);
        b->setPosition(200, 300);
        // Both listeners write to the same list, so it also shows the order of touch phases and
        // clicks.
        b->addTouchEventListener([this](Ref*, Widget::TouchEventType t) { heard.push_back(phaseName(t)); });
        b->addClickEventListener([this](Ref*) { heard.push_back("click"); });
        (parent ? parent : scene)->addChild(b);
        return b;
    }
    std::string normal, pressed, disabled;
    std::vector<std::string> heard;
};

// The finger moves by (5, 2) and stays on the button, so the release counts as ended, and the
// click comes after it.
TEST_F(ButtonTest, PhasesReachTheTouchListenerBeforeTheClick) {
    addButton();
    touch(TouchPhase::Began, Vec2(200, 300));
    touch(TouchPhase::Moved, Vec2(205, 302));
    touch(TouchPhase::Ended, Vec2(205, 302));
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "moved", "ended", "click"}));
}

TEST_F(ButtonTest, ReleaseAfterSlidingOffIsACancelWithoutClick) {
    addButton();
    touch(TouchPhase::Began, Vec2(200, 300));
    // x 400 is 150 beyond the button's right edge at 250. The move is still reported, since the
    // button keeps a touch that began on it; only the release turns into a cancel.
    touch(TouchPhase::Moved, Vec2(400, 300));
    touch(TouchPhase::Ended, Vec2(400, 300));
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "moved", "cancelled"}));
}

TEST_F(ButtonTest, SlidingBackOnBeforeReleaseStillClicks) {
    addButton();
    touch(TouchPhase::Began, Vec2(200, 300));
    touch(TouchPhase::Moved, Vec2(400, 300));
    // x 210 is back inside 150..250, so leaving the button for a while does not spoil the press.
    touch(TouchPhase::Moved, Vec2(210, 300));
    touch(TouchPhase::Ended, Vec2(210, 300));
    EXPECT_EQ(heard.back(), "click");
}

TEST_F(ButtonTest, InputSwitchedOffWhilePressedCancelsThePress) {
    Button* b = addButton();
    touch(TouchPhase::Began, Vec2(200, 300));
    ASSERT_TRUE(b->isHighlighted());
    director->getEventDispatcher()->setEnabled(false);  // a screen locks input mid-press
    EXPECT_FALSE(b->isHighlighted()) << "a pressed button must not stay lit";
    // This release is sent while input is off and reaches no listener. The one after the unlock
    // finds no press to finish, because the lock has already cancelled it, so the list stays at
    // two entries.
    touch(TouchPhase::Ended, Vec2(200, 300));
    director->getEventDispatcher()->setEnabled(true);
    touch(TouchPhase::Ended, Vec2(200, 300));
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "cancelled"}));
    touch(TouchPhase::Began, Vec2(200, 300));
    touch(TouchPhase::Ended, Vec2(200, 300));
    EXPECT_EQ(heard.back(), "click") << "the next touch works as usual";
}

TEST_F(ButtonTest, PressCancelledByALockAndReleasedAfterTheUnlockDoesNotClick) {
    Button* b = addButton();
    touch(TouchPhase::Began, Vec2(200, 300));
    director->getEventDispatcher()->setEnabled(false);
    director->getEventDispatcher()->setEnabled(true);
    // Same finger, never lifted from the listener's point of view: after the cancel neither its
    // move nor its release may revive the press.
    touch(TouchPhase::Moved, Vec2(201, 300));
    touch(TouchPhase::Ended, Vec2(201, 300));
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "cancelled"}));
}

// What can hide a button from a finger, and what cannot.
TEST_F(ButtonTest, HitRules) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*prepare)(Button* button, Node* parent);
        bool hit;
    };
    const Case cases[] = {
        {"plain", [](Button*, Node*) {}, true},
        {"scale 0", [](Button* b, Node*) { b->setScale(0); }, false},
        {"x scale 0", [](Button* b, Node*) { b->setScaleX(0); }, false},
        {"invisible", [](Button* b, Node*) { b->setVisible(false); }, false},
        {"parent invisible", [](Button*, Node* p) { p->setVisible(false); }, false},
        {"parent at scale 0", [](Button*, Node* p) { p->setScale(0); }, false},
        {"disabled", [](Button* b, Node*) { b->setEnabled(false); }, false},
        {"touch off", [](Button* b, Node*) { b->setTouchEnabled(false); }, false},
        {"opacity 0", [](Button* b, Node*) { b->setOpacity(0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        // Each case gets its own parent and button, so a scale or a hidden state set by one case
        // can't leak into the next.
        Node* parent = Node::create();
        scene->addChild(parent);
        Button* b = addButton(parent);
        c.prepare(b, parent);
        tap(Vec2(200, 300));
        // Any entry at all counts as a hit. Opacity 0 is the odd one out in the table: a fully
        // faded button still takes touches, unlike an invisible one.
        EXPECT_EQ(!heard.empty(), c.hit);
        // Takes the button away with its parent, so it can't catch the next case's tap.
        parent->removeFromParent();
    }
}

// Three receivers lie under the same point: the top button, added last and so in front, the back
// button, and a listener for the whole scene. Switching off swallowing one button at a time lets
// the tap travel one step further.
TEST_F(ButtonTest, FrontButtonSwallowsUnlessToldNot) {
    Button* back = addButton();
    std::vector<std::string> front;
    Button* top = Button::create(normal);
    top->setPosition(200, 300);
    top->addTouchEventListener([&](Ref*, Widget::TouchEventType t) { front.push_back(phaseName(t)); });
    scene->addChild(top);
    bool screenHeard = false;
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { screenHeard = true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(all, scene);

    tap(Vec2(200, 300));
    EXPECT_EQ(front, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(screenHeard);

    top->setSwallowTouches(false);
    tap(Vec2(200, 300));
    // The list was still empty after the first tap, so these three entries all come from the
    // second.
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "ended", "click"}));
    EXPECT_FALSE(screenHeard);  // the back button still swallows

    back->setSwallowTouches(false);
    tap(Vec2(200, 300));
    EXPECT_TRUE(screenHeard);
}

// The quad drawn for the button's picture, in world space.
Rect drawnPicture(Scene* scene) {
    DrawList list;
    scene->visit(list, AffineTransform::IDENTITY);
    for (const DrawCommand& c : list.commands()) {
        // Six vertices are two triangles, that is one quad. The first such command wins, so the
        // scene must hold no other picture ahead of the button's.
        if (c.kind != DrawCommand::Kind::Triangles || c.vertices.size() != 6) continue;
        // The bounds start inside out, so the first vertex replaces all four.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const Vertex& v : c.vertices) {
            minX = std::min(minX, v.pos.x), maxX = std::max(maxX, v.pos.x);
            minY = std::min(minY, v.pos.y), maxY = std::max(maxY, v.pos.y);
        }
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
    // With no quad drawn the width is 0, which fails the width checks instead of passing
    // unnoticed.
    return Rect::ZERO;
}

// The zoom is added to the normal scale: 100 * (1 + 0.1) = 110 and 100 * (1 + 0.5) = 150. With the
// action switched off the zoom has no effect. The middle must stay at (200, 300), so growth is
// equal on both sides.
TEST_F(ButtonTest, PressZoomGrowsThePictureAboutItsCentreWhilePressed) {
    struct Case {
        const char* what;
        bool actionEnabled;
        float zoom;
        float expectedWidth;
    };
    const Case cases[] = {
        {"default zoom", true, 0.1f, 110},
        {"bigger zoom", true, 0.5f, 150},
        {"zoom off", false, 0.1f, 100},
        {"zoom scale 0", true, 0.0f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Button* b = addButton();
        b->setPressedActionEnabled(c.actionEnabled);
        b->setZoomScale(c.zoom);
        EXPECT_FLOAT_EQ(drawnPicture(scene).size.width, 100);
        touch(TouchPhase::Began, Vec2(200, 300));
        const Rect pressedRect = drawnPicture(scene);
        EXPECT_NEAR(pressedRect.size.width, c.expectedWidth, 1e-3);
        EXPECT_NEAR(pressedRect.getMidX(), 200, 1e-3);
        EXPECT_NEAR(pressedRect.getMidY(), 300, 1e-3);
        touch(TouchPhase::Ended, Vec2(200, 300));
        EXPECT_FLOAT_EQ(drawnPicture(scene).size.width, 100);
        // Otherwise drawnPicture() could find this button's quad in the next round.
        b->removeFromParent();
    }
}

TEST_F(ButtonTest, PicturesFollowThePressedAndDisabledStates) {
    Button* b = addButton();
    NodeDescription d;
    b->describe(d);
    EXPECT_EQ(d.texture, normal);
    touch(TouchPhase::Began, Vec2(200, 300));
    // Emptied before each describe(), so a texture left from the previous state can't satisfy the
    // next check.
    d = {};
    b->describe(d);
    EXPECT_EQ(d.texture, pressed);
    // Released before disabling, so the third picture is due to the disabled state alone.
    touch(TouchPhase::Ended, Vec2(200, 300));
    b->setEnabled(false);
    d = {};
    b->describe(d);
    EXPECT_EQ(d.texture, disabled);

    // Only a normal picture: it stands in for the others.
    Button* plain = Button::create(normal);
    plain->setEnabled(false);
    d = {};
    plain->describe(d);
    EXPECT_EQ(d.texture, normal);
    EXPECT_EQ(plain->getContentSize(), Size(100, 40));
}

TEST_F(ButtonTest, ListenerMayRemoveTheButtonItIsCalledFor) {
    Button* b = addButton();
    b->addTouchEventListener([](Ref* sender, Widget::TouchEventType t) {
        // The button leaves the scene from inside its own ended call, with the click step still to
        // come, so it has to stay alive until the touch has been handled. The frame run afterwards
        // must get by without it too.
        if (t == Widget::TouchEventType::ENDED) static_cast<Node*>(sender)->removeFromParent();
    });
    tap(Vec2(200, 300));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    frames(1);
}

TEST_F(ButtonTest, ClipHidesTheButtonFromTouchesOutsideItsStencil) {
    auto* clip = ClippingNode::create(LayerColor::create(Color4B::WHITE, 200, 600));  // x 0..200
    scene->addChild(clip);
    Button* b = addButton(clip);  // spans x 150..250
    // x 240 is on the button but outside the stencil's 0..200, while x 160 lies in both. Inverting
    // the clip swaps the two results.
    tap(Vec2(240, 300));
    EXPECT_TRUE(heard.empty());
    tap(Vec2(160, 300));
    EXPECT_FALSE(heard.empty());

    heard.clear();
    clip->setInverted(true);
    tap(Vec2(160, 300));
    EXPECT_TRUE(heard.empty());
    tap(Vec2(240, 300));
    EXPECT_FALSE(heard.empty());
    (void)b;
}

TEST_F(ButtonTest, ImageViewTakesTouchesOnlyWhenAskedAndAtAnyOpacity) {
    const std::string row = widget_test::writeOpaquePicture("row.png", 300, 80);
    ImageView* image = ImageView::create(row);
    image->setPosition(320, 500);
    image->setOpacity(0);
    int began = 0;
    // The comparison adds 1 for a began phase and 0 for any other, so the count is the number of
    // presses.
    image->addTouchEventListener([&](Ref*, Widget::TouchEventType t) { began += t == Widget::TouchEventType::BEGAN; });
    scene->addChild(image);
    EXPECT_EQ(image->getContentSize(), Size(300, 80));
    tap(Vec2(320, 500));
    EXPECT_EQ(began, 0);
    image->setTouchEnabled(true);
    tap(Vec2(320, 500));
    EXPECT_EQ(began, 1);

    NodeDescription d;
    image->describe(d);
    EXPECT_EQ(d.texture, row);
    // A picture that can't be loaded leaves the old size of 300 by 80 in place.
    image->loadTexture("no_such_picture.png");
    EXPECT_EQ(image->getContentSize(), Size(300, 80));
}

TEST_F(ButtonTest, CheckBoxTapsToggleAndReportButCodeDoesNot) {
    const std::string off = widget_test::writeOpaquePicture("box_off.png", 40, 40);
    const std::string on = widget_test::writeOpaquePicture("box_on.png", 40, 40);
    CheckBox* box = CheckBox::create(off, on);
    box->setPosition(100, 100);
    scene->addChild(box);
    std::vector<std::string> events;
    box->addEventListener([&](Ref*, CheckBox::EventType t) {
        events.push_back(t == CheckBox::EventType::SELECTED ? "selected" : "unselected");
    });
    // Selecting from code changes the state and the picture but sends no event, so the first tap
    // below unselects the box.
    box->setSelected(true);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(events.empty());
    NodeDescription d;
    box->describe(d);
    EXPECT_EQ(d.texture, on);

    tap(Vec2(100, 100));
    EXPECT_FALSE(box->isSelected());
    tap(Vec2(100, 100));
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(events, (std::vector<std::string>{"unselected", "selected"}));

    // A drag off the box is no tap.
    touch(TouchPhase::Began, Vec2(100, 100));
    // x 300 is far off the 40-wide box around x 100, so the release there must leave it selected.
    touch(TouchPhase::Moved, Vec2(300, 100));
    touch(TouchPhase::Ended, Vec2(300, 100));
    EXPECT_TRUE(box->isSelected());
}

}  // namespace
