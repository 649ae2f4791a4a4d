// Touch and key input through the one event dispatcher: screens' all-at-once listeners, widgets'
// one-by-one listeners that claim and swallow, the back key, and the global input switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

// Sends made-up touches and keys through the director's event dispatcher and checks who hears them
// and in what order. The fixture runs an empty scene, hangs plain sized nodes in it and attaches
// listeners whose callbacks append short strings to one shared log. Tests then compare that log
// with the full expected sequence, so a missing, extra or misplaced call shows up. Several tests
// hide or remove a node, or switch the dispatcher off, between the phases of a touch or inside a
// handler. Where a node must die on removal, tick() runs first so that the scene is its last
// holder.
class InputTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene_ = runEmptyScene();
    }
    EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    // A screen-style listener that writes "<name>:<phase>" for every call.
    EventListenerTouchAllAtOnce* screenListener(Node* node, const std::string& name) {
        auto* l = EventListenerTouchAllAtOnce::create();
        // Builds the callback for one phase. Name and phase are captured by value because the
        // callbacks run long after this function has returned; the phase pointer stays good since
        // it points to a string literal.
        auto note = [this, name](const char* phase) {
            return [this, name, phase](const std::vector<Touch*>& touches, Event*) {
                heard_.push_back(name + ":" + phase);
                // (-1, -1) marks a call that came with no touches, a place the tests do not touch.
                last_ = touches.empty() ? Vec2(-1, -1) : touches.back()->getLocation();
            };
        };
        l->onTouchesBegan = note("began");
        l->onTouchesMoved = note("moved");
        l->onTouchesEnded = note("ended");
        l->onTouchesCancelled = note("cancelled");
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // A widget-style listener: claims touches that begin inside the node's content.
    EventListenerTouchOneByOne* widgetListener(Node* node, const std::string& name, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The point is taken into the node's own space, so the node's place and scale and those of
        // its parents count in the hit test. For a 50 x 50 area at (100, 100), a touch at (120,
        // 120) becomes (20, 20) and is claimed, while (300, 300) becomes (200, 200) and is not.
        // The node is held as a raw pointer, so it must outlive the listener.
        l->onTouchBegan = [this, name, node](Touch* t, Event*) {
            const Vec2 p = node->convertToNodeSpace(t->getLocation());
            const Size& s = node->getContentSize();
            // Returning false leaves the touch unclaimed, and a miss writes nothing to the log.
            if (!Rect(0, 0, s.width, s.height).containsPoint(p)) return false;
            heard_.push_back(name + ":began");
            return true;
        };
        // No hit test from here on: a claimed touch stays with its widget wherever the finger
        // goes.
        l->onTouchMoved = [this, name](Touch*, Event*) { heard_.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { heard_.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { heard_.push_back(name + ":cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // With no parent given the node goes straight into the scene. Position is in the parent's
    // space, and z together with the order of calls decides who is in front.
    Node* area(float x, float y, float w, float h, Node* parent = nullptr, int z = 0) {
        Node* n = Node::create();
        n->setPosition(x, y);
        n->setContentSize(Size(w, h));
        (parent ? parent : scene_)->addChild(n, z);
        return n;
    }
    Scene* scene_ = nullptr;
    // Shared by the listeners made here, so its order is the order of delivery across nodes.
    std::vector<std::string> heard_;
    Vec2 last_;
};

using Heard = std::vector<std::string>;

TEST_F(InputTest, AllAtOnceListenerHearsEveryPhaseWithWorldLocations) {
    screenListener(area(0, 0, 640, 1136), "screen");
    touchWorld(TouchPhase::Began, 100, 200);
    EXPECT_EQ(last_, Vec2(100, 200));
    touchWorld(TouchPhase::Moved, 110, 210);
    EXPECT_EQ(last_, Vec2(110, 210));
    touchWorld(TouchPhase::Ended, 120, 220);
    touchWorld(TouchPhase::Began, 5, 5, 1);
    touchWorld(TouchPhase::Cancelled, 5, 5, 1);
    EXPECT_EQ(heard_, (Heard{"screen:began", "screen:moved", "screen:ended", "screen:began", "screen:cancelled"}));
}

TEST_F(InputTest, TouchCarriesItsStartAndPreviousLocationsAndTheWindowPixel) {
    auto* l = EventListenerTouchAllAtOnce::create();
    Touch seen;
    // The touch is copied inside the callback, so the checks below do not depend on the pointer
    // staying valid after the dispatch.
    l->onTouchesMoved = [&](const std::vector<Touch*>& touches, Event*) { seen = *touches.back(); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene_);
    touchWorld(TouchPhase::Began, 100, 100);
    touchWorld(TouchPhase::Moved, 130, 140);
    EXPECT_EQ(seen.getStartLocation(), Vec2(100, 100));
    // After a single move the previous location is still the start; a second move would make them
    // differ. The delta is measured from the previous one: (130 - 100, 140 - 100) = (30, 40).
    EXPECT_EQ(seen.getPreviousLocation(), Vec2(100, 100));
    EXPECT_EQ(seen.getDelta(), Vec2(30, 40));
    EXPECT_EQ(seen.getLocationInView(), toView(130, 140));
}

TEST_F(InputTest, NodeDrawnInFrontHearsFirst) {
    Node* back = area(0, 0, 640, 1136);
    Node* front = area(0, 0, 640, 1136);  // later sibling: drawn over `back`
    // A child with negative z is drawn before its parent, so it hears after `front`, yet still
    // before `back`, which lies under the whole `front` subtree.
    Node* behindParent = area(0, 0, 10, 10, front, -1);
    Node* overlay = area(0, 0, 640, 1136, nullptr, 1000);
    // Registered in an order that differs from the expected one, so the result must come from the
    // drawing order and not from the order of these calls.
    screenListener(back, "back");
    screenListener(behindParent, "behind");
    screenListener(overlay, "overlay");
    screenListener(front, "front");
    touchWorld(TouchPhase::Began, 1, 1);
    EXPECT_EQ(heard_, (Heard{"overlay:began", "front:began", "behind:began", "back:began"}));
}

TEST_F(InputTest, SwallowingWidgetKeepsTheTouchFromEveryoneBehindIt) {
    screenListener(area(0, 0, 640, 1136), "screen");
    // This area also contains (120, 120), but it was added before the button and so lies behind
    // it. It hears nothing of the first tap.
    widgetListener(area(0, 0, 640, 1136), "list", false);
    widgetListener(area(100, 100, 50, 50), "button", true);
    tapWorld(120, 120);
    // Swallowing covers the whole touch: the screen misses the end as well as the beginning,
    // though its listener is of the all-at-once kind.
    EXPECT_EQ(heard_, (Heard{"button:began", "button:ended"}));
    heard_.clear();
    tapWorld(300, 300);  // misses the button: the list claims without swallowing
    EXPECT_EQ(heard_, (Heard{"list:began", "screen:began", "list:ended", "screen:ended"}));
}

TEST_F(InputTest, OnlyTheClaimingWidgetHearsTheMovesAndEnd) {
    widgetListener(area(0, 0, 100, 100), "left", false);
    widgetListener(area(200, 0, 100, 100), "right", false);
    touchWorld(TouchPhase::Began, 50, 50);
    // (250, 50) lies inside the right area, which spans 200 to 300, but the owner was settled when
    // the touch began.
    touchWorld(TouchPhase::Moved, 250, 50);  // dragged over the other one
    touchWorld(TouchPhase::Ended, 250, 50);
    EXPECT_EQ(heard_, (Heard{"left:began", "left:moved", "left:ended"}));
}

// Each row changes one thing, the widget's own scale or visibility or its parent's, and leaves the
// rest at values that show it. A failing row therefore points at the condition that was missed.
struct HiddenCase {
    const char* name;
    bool visible;
    float scale;
    bool parentVisible;
    float parentScale;
};

class HiddenWidget : public InputTest, public ::testing::WithParamInterface<HiddenCase> {};

// Popups are hidden by scale 0; their buttons must not take taps meant for what is shown.
TEST_P(HiddenWidget, IsNeverHitByATouch) {
    const HiddenCase& c = GetParam();
    screenListener(area(0, 0, 640, 1136), "screen");
    Node* popup = area(100, 100, 400, 400);
    popup->setVisible(c.parentVisible);
    popup->setScale(c.parentScale);
    Node* button = area(0, 0, 400, 400, popup);
    button->setVisible(c.visible);
    button->setScale(c.scale);
    widgetListener(button, "button", true);
    EXPECT_FALSE(button->isShownOnScreen());
    tapWorld(100, 100);  // where a collapsed popup's corner sits
    // Inside the square from 100 to 500 that the popup covers at full size. The rows that are
    // invisible but not collapsed would be hit here if visibility were not checked.
    tapWorld(300, 300);
    // The button is set to swallow, but a widget that is never asked to claim cannot swallow, so
    // the screen gets both taps whole.
    EXPECT_EQ(heard_, (Heard{"screen:began", "screen:ended", "screen:began", "screen:ended"}));
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Ways, HiddenWidget,
                         ::testing::Values(HiddenCase{"ScaleZero", true, 0, true, 1},
                                           HiddenCase{"Invisible", false, 1, true, 1},
                                           HiddenCase{"UnderACollapsedPopup", true, 1, true, 0},
                                           HiddenCase{"UnderAnInvisiblePopup", true, 1, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, WidgetHiddenMidTouchStillHearsTheEndOfTheTouchItClaimed) {
    Node* button = area(0, 0, 100, 100);
    widgetListener(button, "button", true);
    touchWorld(TouchPhase::Began, 50, 50);
    // Hiding counts when a touch begins, not for one already claimed. Without its end the widget
    // would stay pressed.
    button->setScale(0);  // the press closes its own popup
    touchWorld(TouchPhase::Ended, 50, 50);
    EXPECT_EQ(heard_, (Heard{"button:began", "button:ended"}));
}

TEST_F(InputTest, KeyReleaseCarriesTheKeyCodeAndTheBackKeyIsSix) {
    EXPECT_EQ(static_cast<int>(KeyCode::KEY_BACK), 6);
    auto* l = EventListenerKeyboard::create();
    std::vector<int> released, pressed;
    l->onKeyReleased = [&](KeyCode k, Event*) { released.push_back(static_cast<int>(k)); };
    l->onKeyPressed = [&](KeyCode k, Event*) { pressed.push_back(static_cast<int>(k)); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene_);
    releaseKey(KeyCode::KEY_BACK);
    // Code 0 is delivered like any other key and not filtered out.
    releaseKey(KeyCode::KEY_NONE);
    EXPECT_EQ(released, (std::vector<int>{6, 0}));
    // releaseKey is the one call made, yet the pressed list fills as well: the fixture's helper
    // produces a press along with the release.
    EXPECT_EQ(pressed, (std::vector<int>{6, 0}));
}

TEST_F(InputTest, EveryScreenLayerInTheSceneHearsTheBackKey) {
    // The board and its corner menu each have a key listener; both hear the release.
    std::vector<std::string> heard;
    for (const char* name : {"board", "menu"}) {
        auto* l = EventListenerKeyboard::create();
        // The name is copied because the loop variable changes; the local list is captured by
        // reference, so no key may be sent after this test body ends.
        l->onKeyReleased = [&heard, name](KeyCode, Event*) { heard.push_back(name); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, area(0, 0, 1, 1));
    }
    releaseKey(KeyCode::KEY_BACK);
    // Only the count is checked, so the order between the two layers is left open.
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(InputTest, GlobalSwitchBlocksTouchesAndKeys) {
    screenListener(area(0, 0, 640, 1136), "screen");
    // This widget claims without swallowing, so once input is back both the button and the screen
    // should appear in the log.
    widgetListener(area(0, 0, 640, 1136), "button", false);
    auto* keys = EventListenerKeyboard::create();
    int backs = 0;
    keys->onKeyReleased = [&](KeyCode, Event*) { ++backs; };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, scene_);
    dispatcher()->setEnabled(false);  // a screen's touch lock
    tapWorld(10, 10);
    releaseKey(KeyCode::KEY_BACK);
    EXPECT_TRUE(heard_.empty());
    EXPECT_EQ(backs, 0);
    dispatcher()->setEnabled(true);
    tapWorld(10, 10);
    releaseKey(KeyCode::KEY_BACK);
    EXPECT_EQ(heard_, (Heard{"button:began", "screen:began", "button:ended", "screen:ended"}));
    // One and not two: the key released during the lock is dropped, not saved up for later.
    EXPECT_EQ(backs, 1);
}

TEST_F(InputTest, TouchClaimedBeforeTheLockIsCancelledAtTheLockAndFreesTheWidget) {
    widgetListener(area(0, 0, 640, 1136), "button", true);
    touchWorld(TouchPhase::Began, 10, 10);
    dispatcher()->setEnabled(false);
    // The cancel goes out from within setEnabled(false), without waiting for the finger to lift. A
    // widget can thus undo its pressed look at once.
    EXPECT_EQ(heard_, (Heard{"button:began", "button:cancelled"}));
    // Falls in the locked time, so the log gains no "ended" for the first touch.
    touchWorld(TouchPhase::Ended, 10, 10);
    dispatcher()->setEnabled(true);
    tapWorld(10, 10);
    // The second tap is claimed afresh, which shows that the old claim did not outlive the cancel.
    EXPECT_EQ(heard_, (Heard{"button:began", "button:cancelled", "button:began", "button:ended"}));
}

TEST_F(InputTest, WidgetThatLocksInputFromItsMoveLosesTheTouchSafely) {
    auto* l = widgetListener(area(0, 0, 640, 1136), "a", false);
    widgetListener(area(0, 0, 640, 1136), "b", false);
    // Replaces the callback after registration, which works because the dispatcher calls through
    // the same listener object.
    l->onTouchMoved = [this](Touch* t, Event*) {
        heard_.push_back("a:moved");
        dispatcher()->setEnabled(false);
        // The touch is read after the lock has cancelled it, so the dispatcher must keep it alive
        // until this handler returns.
        heard_.push_back(t->getLocation() == Vec2(12, 10) ? "touch intact" : "touch damaged");
    };
    touchWorld(TouchPhase::Began, 10, 10);
    touchWorld(TouchPhase::Moved, 12, 10);
    dispatcher()->setEnabled(true);
    // Input is on again, but the touch was cancelled and neither widget hears its end.
    touchWorld(TouchPhase::Ended, 12, 10);
    // "b" was added later, lies in front and so hears first. Both cancels come before "touch
    // intact" because they are sent inside the setEnabled call, while the handler of "a" is still
    // running.
    EXPECT_EQ(heard_, (Heard{"b:began", "a:began", "b:moved", "a:moved", "a:cancelled", "b:cancelled", "touch intact"}));
}

TEST_F(InputTest, ListenersOfNodesOffTheRunningSceneHearNothing) {
    // It has no parent to hold it, so the RefPtr keeps it alive through the tap.
    RefPtr<Node> loose(Node::create());
    loose->setContentSize(Size(640, 1136));
    screenListener(loose.get(), "loose");
    Node* leaving = area(0, 0, 640, 1136);
    screenListener(leaving, "leaving");
    // Keeps the node alive after its removal, so the silence must come from leaving the scene and
    // not from the node's destruction.
    RefPtr<Node> keep(leaving);
    leaving->removeFromParent();
    tapWorld(10, 10);
    EXPECT_TRUE(heard_.empty());
}

TEST_F(InputTest, ListenerGoesAwayWithItsNode) {
    Node* n = area(0, 0, 640, 1136);
    screenListener(n, "n");
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);
    tick();  // only the scene holds the node now
    n->removeFromParent();
    // Removal drops the last reference, and the listener must go with the node; one left behind
    // would still refer to a dead node.
    EXPECT_EQ(dispatcher()->listenerCount(), 0u);
}

TEST_F(InputTest, FixedPriorityListenersHearBeforeOrAfterTheSceneGraph) {
    screenListener(area(0, 0, 640, 1136), "screen");
    auto* early = EventListenerTouchAllAtOnce::create();
    early->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { heard_.push_back("early"); };
    // A negative priority is served before the scene graph's listeners and a positive one after
    // them, wherever the nodes lie.
    dispatcher()->addEventListenerWithFixedPriority(early, -1);
    auto* late = EventListenerTouchAllAtOnce::create();
    late->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { heard_.push_back("late"); };
    dispatcher()->addEventListenerWithFixedPriority(late, 1);
    touchWorld(TouchPhase::Began, 1, 1);
    EXPECT_EQ(heard_, (Heard{"early", "screen:began", "late"}));
}

TEST_F(InputTest, HandlerThatRemovesItsOwnNodeDoesNotBreakTheDispatch) {
    Node* popup = area(0, 0, 640, 1136);
    auto* l = EventListenerTouchAllAtOnce::create();
    l->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) {
        heard_.push_back("popup");
        // Destroys the node whose listener is running at this moment. The dispatcher must not lose
        // the callback it is inside, nor its place in the list.
        popup->removeFromParent();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, popup);
    // z -1 puts the screen behind the popup, so its turn comes after the removal and proves that
    // the dispatch carried on.
    screenListener(area(0, 0, 640, 1136, nullptr, -1), "screen");
    tick();  // only the scene holds the popup now: removing it frees it
    tapWorld(10, 10);
    EXPECT_EQ(heard_, (Heard{"popup", "screen:began", "screen:ended"}));
}

}  // namespace
