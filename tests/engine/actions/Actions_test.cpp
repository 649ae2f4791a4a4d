// The action set as the game's screens use it: end values, timing on the 60 fps virtual clock,
// the running-action count the buttons rely on, chains of calls, the spin wheel's steps, eases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Scheduler.h"
#include "engine/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineFixture;
using enginetest::kFrame;

namespace {

// Gives each test a fresh empty running scene with one plain node in it. Actions only advance when
// a test calls tick() or the director's mainLoop(), so time is fully in the test's hands and frame
// counts can be compared exactly.
class ActionsTest : public EngineFixture {
protected:
    // The order matters: the scene is made after the base fixture is set up, and addNode() hangs
    // its node on scene_, so scene_ must be assigned before node_ is made.
    void SetUp() override {
        EngineFixture::SetUp();
        scene_ = runEmptyScene();
        node_ = addNode();
    }
    // The scene holds the reference that keeps the node alive, so the returned plain pointer is
    // good for as long as the node stays in the scene. Tests that take a node out again have to
    // retain it themselves.
    Node* addNode() {
        Node* n = Node::create();
        scene_->addChild(n);
        return n;
    }
    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The running-action count (buttons refuse a press while it differs from their resting count)

TEST_F(ActionsTest, CountStartsTheMomentAnActionIsRunBeforeAnyTick) {
    node_->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
    // The count becomes 2, the move still running plus the whole sequence. Its three steps are not
    // counted one by one, which would give 4.
    node_->runAction(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f), CallFunc::create([] {})));
    EXPECT_EQ(node_->getNumberOfRunningActions(), 2u) << "a sequence counts as one action";
}

// The count belongs to one node alone. A button whose child plays an animation must still read 0
// here, or it would refuse presses for as long as the child moves.
TEST_F(ActionsTest, CountIgnoresTheChildrensActions) {
    Node* child = Node::create();
    node_->addChild(child);
    child->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, CountDropsInTheTickTheActionEnds) {
    // The press animation: grow in 0.2 s and back in 0.2 s, 24 frames in all.
    node_->runAction(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)));
    // 0.4 s at 60 frames a second is 24 frames, so after 23 the sequence is still counted and the
    // next tick both ends it and drops the count. Checking both sides catches an end that comes a
    // frame early as well as one that comes late.
    tick(23);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
    tick();
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node_->getScale(), 1.0f);
}

// One duration and frame length with the frame count they must give, for example 3.3 s at 1/60 s
// ends in frame 198 and 0.3 s at 0.1 s in frame 3.
struct EndFrameCase {
    float seconds;
    float dt;
    int frame;  // the frame in which the action has ended
};

// Takes the scene and node from ActionsTest and adds the test parameter, so each case runs on a
// node that no earlier case has moved.
class ActionEndFrame : public ActionsTest, public ::testing::WithParamInterface<EndFrameCase> {};

// Frame steps in floats add up a hair off round times (60 steps of 1/60 s fall short of 1 s,
// 50 of 0.02 s too); the action still ends in the frame its time is reached, not one later.
TEST_P(ActionEndFrame, TimedActionEndsInTheFrameItsTimeIsReached) {
    const EndFrameCase c = GetParam();
    node_->runAction(MoveBy::create(c.seconds, Vec2(100, 0)));
    int frames = 0;
    // The limit lies above the longest case, 1500 frames, so an action that never ends fails the
    // comparison below instead of hanging the test.
    while (node_->getNumberOfRunningActions() > 0 && frames < 2000) {
        director()->mainLoop(c.dt);
        ++frames;
    }
    // An exact match on purpose: if float error pushed the end over to the next frame, the 1 s
    // case at 0.02 s would give 51 instead of 50.
    EXPECT_EQ(frames, c.frame);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 100.0f);
}

INSTANTIATE_TEST_SUITE_P(RoundDurations, ActionEndFrame,
                         ::testing::Values(EndFrameCase{0.1f, kFrame, 6}, EndFrameCase{0.5f, kFrame, 30},
                                           EndFrameCase{1.0f, kFrame, 60}, EndFrameCase{3.3f, kFrame, 198},
                                           EndFrameCase{10.0f, kFrame, 600}, EndFrameCase{1.0f, 0.02f, 50},
                                           EndFrameCase{30.0f, 0.02f, 1500}, EndFrameCase{0.3f, 0.1f, 3}));

TEST_F(ActionsTest, DelayedCallFiresInTheSameFrameAsAOneShotScheduledWithIt) {
    // Screens mix the two ("input on again after 0.9 s", "the dice runs a 0.9 s delay, then ...").
    int actionFrame = -1, timerFrame = -1, frame = 0;
    // Both callbacks capture `frame` by reference and the loop below counts with that same
    // variable, so each one records the number of the tick it is called in. Starting from -1 shows
    // up a callback that was never called.
    node_->runAction(Sequence::create(DelayTime::create(0.9f), CallFunc::create([&] { actionFrame = frame; })));
    node_->scheduleOnce([&](float) { timerFrame = frame; }, 0.9f, "inputOn");
    for (frame = 1; frame <= 60; ++frame) tick();
    // 0.9 s times 60 is 54. The action and the timer have to agree on that frame, since a screen
    // may switch its input on with one and move on with the other.
    EXPECT_EQ(actionFrame, 54);
    EXPECT_EQ(timerFrame, 54);
}

// ---------------------------------------------------------------------------------------------
// Instant steps and chains of calls

TEST_F(ActionsTest, InstantStepsAtTheEndRunInOrderInTheTickTheTimedStepEnds) {
    std::vector<std::string> calls;
    int frame = 0;
    std::vector<int> frames;
    // Builds a call step that notes its name and the frame it ran in. `what` is captured by value
    // because the parameter is gone when record() returns, long before the step runs; the two
    // lists and the counter are locals of the test and outlive the ticks.
    auto record = [&](const std::string& what) {
        return CallFunc::create([&, what] {
            calls.push_back(what);
            frames.push_back(frame);
        });
    };
    node_->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(50, 0)), record("sound"), record("zorder"),
                                      record("layout"), nullptr));
    for (frame = 1; frame <= 40; ++frame) tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"sound", "zorder", "layout"}));
    // The 0.5 s move ends in frame 30, and the three calls take no time, so they all belong to
    // that frame. One call per frame would give 30, 31, 32.
    EXPECT_EQ(frames, (std::vector<int>{30, 30, 30}));
}

// The move's last step has to write its exact target before the next step is started. The
// comparison is exact, so a call that ran on a position just short of (33, 44) would fail.
TEST_F(ActionsTest, CallSeesTheStepBeforeItFullyApplied) {
    Vec2 seen;
    node_->runAction(Sequence::create(MoveTo::create(0.3f, Vec2(33, 44)),
                                      CallFuncN::create([&](Node* n) { seen = n->getPosition(); })));
    tick(30);
    EXPECT_EQ(seen, Vec2(33, 44));
}

TEST_F(ActionsTest, LeadingInstantStepsRunInTheFirstTick) {
    int calls = 0;
    // The call stands in front of the delay, so it is due at time zero. It still waits for the
    // first tick: a caller may go on setting things up after runAction() without the call coming
    // in between.
    node_->runAction(Sequence::create(CallFunc::create([&] { ++calls; }), DelayTime::create(1.0f)));
    EXPECT_EQ(calls, 0) << "nothing runs inside runAction itself";
    tick();
    EXPECT_EQ(calls, 1);
}

// Running an action from inside a call changes the node's actions while they are being stepped.
// The sequence must finish its remaining call and the new move must neither be lost nor be ended
// along with the sequence.
TEST_F(ActionsTest, CallMayStartNewActionsOnItsOwnNode) {
    bool after = false;
    node_->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), CallFuncN::create([](Node* n) {
                                          n->runAction(MoveBy::create(0.5f, Vec2(0, 50)));
                                      }),
                                      CallFunc::create([&] { after = true; })));
    tick(6);
    EXPECT_TRUE(after);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u) << "the sequence ended, the new move runs";
    // The new move lasts 0.5 s and has to be complete 30 ticks after the tick it was started in,
    // leaving x from the first move and y from the second.
    tick(30);
    EXPECT_EQ(node_->getPosition(), Vec2(10, 50));
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

// Hide is started during tick 6 by the call that ends the 0.1 s delay, and has to be applied
// before that tick is over. Applied one tick later, the node would be seen for one more frame.
TEST_F(ActionsTest, InstantActionRunFromACallTakesEffectInThatTick) {
    node_->runAction(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([](Node* n) {
                                          n->runAction(Hide::create());
                                      })));
    tick(6);
    EXPECT_FALSE(node_->isVisible()) << "hidden before this frame is drawn";
}

// Stopping from inside a call does not cut the sequence at that point. It goes on through the
// steps that take no time and ends at the first timed one, here the 0.5 s delay, so "next player"
// is called and "too late" is not.
TEST_F(ActionsTest, CallThatStopsItsNodesActionsLetsTheRemainingInstantStepsRun) {
    std::vector<std::string> calls;
    node_->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)),
                                      CallFuncN::create([&](Node* n) {
                                          calls.push_back("stop");
                                          n->stopAllActions();
                                      }),
                                      CallFunc::create([&] { calls.push_back("next player"); }),
                                      DelayTime::create(0.5f), CallFunc::create([&] { calls.push_back("too late"); })));
    tick(6);
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "next player"}));
    // The count has to be 0 although the sequence was still being stepped when it was stopped,
    // because code that checks it in the same frame must see the node as idle.
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u) << "stopped means no longer counted, at once";
    tick(60);
    EXPECT_EQ(calls.size(), 2u) << "nothing timed runs after the stop";
}

// A step made only of instant actions takes no time, so after a stop it runs in that tick like a
// plain call, whatever wraps it.
struct ZeroLengthStepCase {
    const char* name;
    // Builds the step under test around `call`. It is a factory so that the actions are made
    // inside the running test; `other` is a second node for the cases that aim at one.
    std::function<FiniteTimeAction*(Node* other, std::function<void()> call)> make;
    int calls;  // how often the step runs `call`
};
// googletest prints a failing parameter through this function. The struct has no stream operator,
// so without it the report would show raw bytes.
void PrintTo(const ZeroLengthStepCase& c, std::ostream* os) { *os << c.name; }

class ZeroLengthStepAfterStop : public ActionsTest, public ::testing::WithParamInterface<ZeroLengthStepCase> {};

TEST_P(ZeroLengthStepAfterStop, RunsInTheTickOfTheStopLikeAPlainCall) {
    std::vector<std::string> calls;
    Node* other = addNode();
    // Returns a plain callable, not an action, because the cases wrap it in different kinds of
    // step. Keeping the `what` pointer is enough, as it is given string literals only.
    auto record = [&](const char* what) { return [&calls, what] { calls.push_back(what); }; };
    node_->runAction(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([&](Node* n) {
                                          calls.push_back("stop");
                                          n->stopAllActions();
                                      }),
                                      GetParam().make(other, record("step")), CallFunc::create(record("last")),
                                      DelayTime::create(0.1f), CallFunc::create(record("too late"))));
    tick(6);
    std::vector<std::string> expected{"stop"};
    // Adds "step" as often as the case runs its call, so the repeated pair of calls expects
    // "stop", four times "step", then "last".
    expected.insert(expected.end(), size_t(GetParam().calls), "step");
    expected.push_back("last");
    EXPECT_EQ(calls, expected);
    tick(30);
    EXPECT_EQ(calls, expected) << "nothing timed runs after the stop";
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    StepKinds, ZeroLengthStepAfterStop,
    ::testing::Values(
        ZeroLengthStepCase{"Call", [](Node*, std::function<void()> f) { return CallFunc::create(f); }, 1},
        ZeroLengthStepCase{"SequenceOfCalls",
                           [](Node*, std::function<void()> f) { return Sequence::create(CallFunc::create(f), CallFunc::create(f)); },
                           2},
        ZeroLengthStepCase{"NestedSequences",
                           [](Node*, std::function<void()> f) {
                               // Show sits between the calls to mix in an instant step of another
                               // kind. It does not run `f`, so two calls are expected from three
                               // steps.
                               return Sequence::create(Sequence::create(CallFunc::create(f)), Show::create(), CallFunc::create(f));
                           },
                           2},
        ZeroLengthStepCase{"SpawnOfCalls",
                           [](Node*, std::function<void()> f) { return Spawn::create(CallFunc::create(f), CallFunc::create(f)); },
                           2},
        ZeroLengthStepCase{"TargetedCall",
                           [](Node* other, std::function<void()> f) { return TargetedAction::create(other, CallFunc::create(f)); },
                           1},
        ZeroLengthStepCase{"TargetedSequenceOfCalls",
                           [](Node* other, std::function<void()> f) {
                               // Hide acts on the other node and does not run `f`, hence one call.
                               return TargetedAction::create(other, Sequence::create(CallFunc::create(f), Hide::create()));
                           },
                           1},
        ZeroLengthStepCase{"RepeatOfACall",
                           [](Node*, std::function<void()> f) { return Repeat::create(CallFunc::create(f), 3); }, 3},
        ZeroLengthStepCase{"RepeatOfASequenceOfCalls",
                           [](Node*, std::function<void()> f) {
                               // Two rounds of two calls each give the four that are expected.
                               return Repeat::create(Sequence::create(CallFunc::create(f), CallFunc::create(f)), 2);
                           },
                           4}),
    [](const auto& info) { return std::string(info.param.name); });

// The third round stops the node's actions from its first call. The second call of that round
// still runs, so both counters end at 3, and no fourth round starts: 60 ticks are 1 s, enough for
// ten rounds of 0.1 s.
TEST_F(ActionsTest, StopInsideARepeatEndsTheRepeatAfterTheRoundsInstantSteps) {
    int rounds = 0, after = 0;
    node_->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([&](Node* n) {
                                                                if (++rounds == 3) n->stopAllActions();
                                                            }),
                                                            CallFunc::create([&] { ++after; }))));
    tick(60);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(after, 3);
}

// A token walks onto a ladder's foot; the walk's call starts the climb on the same token, and the
// climb's layout call stops every action of the tokens on the top square, its own sequence
// included. The turn must still pass, once, when the climb ends.
TEST_F(ActionsTest, LadderChainStartedAndStoppedFromInsideCallsStillPassesTheTurn) {
    Node* token = node_;
    int tokenSquare = 4;
    int turnsPassed = 0;
    int turnFrame = -1, frame = 0;
    const Vec2 foot(100, 100), top(100, 500);
    // Stops and places the token only if it counts as standing on `square` at that moment. Both
    // walks call it, so what it does depends on when tokenSquare changes.
    auto layoutSquare = [&](int square) {
        // Tokens resting on the square stop and are laid out.
        if (tokenSquare == square) {
            token->stopAllActions();
            token->setPosition(square == 20 ? top : foot);
        }
    };
    auto climb = [&] {
        // This has to happen before the walk's own last call, layoutSquare(4). With the square
        // already at 20 that call does nothing; were it still 4, it would stop the climb that has
        // just been started and put the token back on the foot.
        tokenSquare = 20;  // known as soon as the climb starts
        // Six frames to the foot, then 54 for the climb: the jump takes 0.9 s and so do the three
        // scale rounds of 0.3 s. At the end layoutSquare(20) stops this very sequence, and the
        // turn passes only because the call after it takes no time and still runs.
        token->runAction(Sequence::create(
            MoveTo::create(0.1f, foot),
            Spawn::create(JumpTo::create(0.9f, top, 5, 3), CallFunc::create([] {}),
                          Repeat::create(Sequence::create(ScaleTo::create(0.15f, 1.2f), ScaleTo::create(0.15f, 1.0f)), 3)),
            CallFunc::create([] {}), CallFunc::create([&] { layoutSquare(20); }), CallFunc::create([&] {
                ++turnsPassed;
                turnFrame = frame;
            })));
    };
    // The climb is started by the second step while this sequence still has two instant steps to
    // go, so for the rest of that tick both sequences are on the token.
    token->runAction(Sequence::create(MoveTo::create(0.3f, Vec2(100, 90)), CallFunc::create(climb),
                                      CallFuncN::create([](Node* n) { n->setLocalZOrder(7); }),
                                      CallFunc::create([&] { layoutSquare(4); })));
    // Running on to frame 120, well past the expected 78 (18 + 6 + 54), would show a turn that is
    // passed a second time.
    for (frame = 1; frame <= 120; ++frame) tick();
    EXPECT_EQ(turnsPassed, 1);
    EXPECT_EQ(turnFrame, 78) << "0.3 s walk + 0.1 s to the foot + 0.9 s climb";
    EXPECT_EQ(token->getPosition(), top);
    EXPECT_FLOAT_EQ(token->getScale(), 1.0f);
    EXPECT_EQ(token->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RemoveSelfInASequenceKeepsTheNodeAliveForTheRestOfTheTick) {
    // A node that counts its own destruction. The destructor writes through `deaths` without a
    // check, so the pointer must be set before the node can go away.
    struct Counted : Node {
        int* deaths = nullptr;
        ~Counted() override { ++*deaths; }
    };
    int deaths = 0;
    auto* n = new Counted();
    n->deaths = &deaths;
    // Hands over the reference that came with `new`, which leaves the scene as the node's owner
    // once it is added. Without this the node would never be destroyed and `deaths` would stay 0.
    n->autorelease();
    scene_->addChild(n);
    // Starts as true so that false can only come from the last call, which proves that the call
    // ran and found the node already taken out of its parent.
    bool sawParent = true;
    n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                  CallFuncN::create([&](Node* self) { sawParent = self->getParent() != nullptr; })));
    tick(6);
    EXPECT_FALSE(sawParent);
    EXPECT_EQ(deaths, 1) << "released by its parent once the step is over";
    // Only node_ from the set-up is left in the scene.
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
}

// Being invisible, or scaled to nothing, affects drawing only. If such nodes were skipped, a
// sequence that hides its node and shows it again later would never get to its second half.
TEST_F(ActionsTest, ActionsKeepRunningOnHiddenAndCollapsedNodes) {
    node_->setVisible(false);
    Node* collapsed = addNode();
    collapsed->setScale(0);
    node_->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    collapsed->runAction(MoveBy::create(0.5f, Vec2(0, 10)));
    tick(30);
    EXPECT_EQ(node_->getPosition(), Vec2(10, 0));
    EXPECT_EQ(collapsed->getPosition(), Vec2(0, 10));
}

TEST_F(ActionsTest, ActionsWaitWhileTheNodeIsOffTheRunningScene) {
    // The reference is needed here: no parent holds this node, so without it the node could be
    // destroyed while the ticks run.
    RefPtr<Node> keep(Node::create());  // built, but not in the scene yet
    Node* loose = keep.get();
    loose->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    tick(30);
    EXPECT_EQ(loose->getPosition(), Vec2(0, 0));
    // The action is counted although it does not move, so it is waiting and has not been dropped.
    EXPECT_EQ(loose->getNumberOfRunningActions(), 1u);
    scene_->addChild(loose);
    // The full 30 ticks are needed after the node enters the scene, which means the 0.5 s spent
    // outside were not charged to the action.
    tick(30);
    EXPECT_EQ(loose->getPosition(), Vec2(10, 0));
}

// ---------------------------------------------------------------------------------------------
// Carried time: the spin wheel's 0.1 s steps and other chains

struct SpinCase {
    const char* name;
    float dt;
};

class SpinSteps : public ActionsTest, public ::testing::WithParamInterface<SpinCase> {};

// Every 0.1 s step is applied whole before the next one starts and before a call reads the
// angle, whatever the frame length: frames that cross one or several step boundaries lose or
// double nothing.
TEST_P(SpinSteps, RepeatedRotateStepsEachLandExactly) {
    const float dt = GetParam().dt;
    const float step = 7.5f;
    const int rounds = 40;
    node_->setRotation(15.0f);
    std::vector<float> seen;
    // The angles start at 15 and only grow, so -1 can stand for "not read yet" and also ends the
    // loop below.
    float finalAngle = -1;
    // The inner call reads the angle after every single step and the outer one after the last
    // round. With frames of 0.25 s the first frame holds two whole steps and half of the third, so
    // 22.5 and 30 must both be read within it.
    node_->runAction(Sequence::create(
        Repeat::create(Sequence::create(RotateBy::create(0.1f, step),
                                        CallFuncN::create([&](Node* n) { seen.push_back(n->getRotation()); })),
                       rounds),
        CallFuncN::create([&](Node* n) { finalAngle = n->getRotation(); })));
    for (int i = 0; i < 2000 && finalAngle < 0; ++i) director()->mainLoop(dt);
    // Must hold before the loop below, which indexes `seen` up to `rounds`.
    ASSERT_EQ(seen.size(), size_t(rounds));
    // The steps give 22.5, 30, 37.5 and so on up to 315. Comparing every one, not just the sum,
    // finds a step that was cut short and made up for by the next.
    for (int i = 0; i < rounds; ++i) EXPECT_NEAR(seen[i], 15.0f + step * float(i + 1), 1e-3) << "step " << i;
    EXPECT_NEAR(finalAngle, 15.0f + step * rounds, 1e-3);
}

// A 0.1 s step takes 6 frames at 1/60 s and 3 at 1/30 s. At 0.07 s its end falls inside a frame,
// and at 0.25 s a frame covers two and a half steps.
INSTANTIATE_TEST_SUITE_P(FrameLengths, SpinSteps,
                         ::testing::Values(SpinCase{"sixty", 1.0f / 60}, SpinCase{"thirty", 1.0f / 30},
                                           SpinCase{"uneven", 0.07f}, SpinCase{"slow", 0.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, SpinOfShrinkingStepsEndsOnTheSumOfTheSteps) {
    // Starting speed 70: 70 + 69 + ... + 1 degrees.
    std::vector<FiniteTimeAction*> steps;
    // Seventy steps of 0.1 s take 7 s, which is the 420 ticks below, and they add up to 70 * 71 /
    // 2 = 2485 degrees.
    for (int speed = 70; speed >= 1; --speed) steps.push_back(RotateBy::create(0.1f, float(speed)));
    float angle = -1;
    // Takes no time, so it still runs in tick 420 together with the end of the last turn.
    steps.push_back(CallFuncN::create([&](Node* n) { angle = n->getRotation(); }));
    node_->runAction(Sequence::create(steps));
    tick(420);
    EXPECT_NEAR(angle, 2485.0f, 1e-3);
}

// The wheel as a screen drives it: a 0.1 s repeating callback that runs one 0.1 s turn per call
// with a shrinking speed, and reads the angle when the speed reaches 0.
TEST_F(ActionsTest, TurnStartedByEachTimerTickHasEndedBeforeTheNextTick) {
    int speed = 50;
    float readAngle = -1;
    // Turn and timer have the same period of 0.1 s and so fall due in the same frame. The wheel
    // works only if the turn is completed before the timer's next call in that frame.
    node_->schedule(
        [&](float) {
            // Reached on the 51st call, after turns of 50 down to 1 degrees. The timer then takes
            // itself off, so the angle is read once: 50 * 51 / 2 = 1275.
            if (speed == 0) {
                readAngle = node_->getRotation();
                node_->unschedule("spin");
                return;
            }
            EXPECT_EQ(node_->getNumberOfRunningActions(), 0u) << "the previous turn is still running at speed " << speed;
            node_->runAction(RotateBy::create(0.1f, float(speed)));
            --speed;
        },
        0.1f, "spin");
    // The 51 calls need about 306 ticks; the rest is slack.
    tick(600);
    EXPECT_NEAR(readAngle, 1275.0f, 1e-3);
}

// Two frames make 0.14 s. The first move uses 0.1 s and the 0.04 s left over go into the second in
// the same frame, giving y = 4. Starting the second move only in the next frame would leave y at
// 0.
TEST_F(ActionsTest, SequenceHandsTheRestOfTheFrameToTheNextStep) {
    node_->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), MoveBy::create(0.1f, Vec2(0, 10))));
    director()->mainLoop(0.07f);
    director()->mainLoop(0.07f);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 10.0f);
    EXPECT_NEAR(node_->getPositionY(), 4.0f, 1e-3) << "0.04 s of the second step";
}

TEST_F(ActionsTest, RepeatForeverHandsTheRestOfTheFrameToTheNextRound) {
    node_->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(10, 0))));
    // Ten frames are 0.7 s, exactly seven rounds of 10. If the rest of a frame were lost at the
    // end of a round, each round would take two frames and x would only reach 50.
    for (int i = 0; i < 10; ++i) director()->mainLoop(0.07f);
    EXPECT_NEAR(node_->getPositionX(), 70.0f, 1e-3);
}

TEST_F(ActionsTest, FrameLongerThanSeveralStepsRunsEveryStep) {
    std::vector<int> order;
    std::vector<FiniteTimeAction*> steps;
    for (int i = 0; i < 5; ++i) {
        steps.push_back(DelayTime::create(0.1f));
        // `i` is captured by value: the loop variable is gone by the time the call runs, and each
        // call needs its own number.
        steps.push_back(CallFunc::create([&order, i] { order.push_back(i); }));
    }
    node_->runAction(Sequence::create(steps));
    // 0.35 s passes the ends of the delays at 0.1, 0.2 and 0.3 s, so three calls run within one
    // frame, in order. The second frame is longer than all that is left and must finish the
    // sequence without running a call twice.
    director()->mainLoop(0.35f);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    director()->mainLoop(1.0f);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// ---------------------------------------------------------------------------------------------
// End values of every family

struct EndValueCase {
    const char* name;
    std::function<Action*()> make;
    // May be null, and the node then keeps the state it was created with.
    std::function<void(Node*)> setup;
    std::function<void(Node*)> check;
};

class ActionEndValue : public ActionsTest, public ::testing::WithParamInterface<EndValueCase> {};

TEST_P(ActionEndValue, EndsExactlyOnItsValue) {
    const EndValueCase& c = GetParam();
    if (c.setup) c.setup(node_);
    node_->runAction(c.make());
    // 2 s is longer than any case in the table needs; the longest run takes 1 s.
    tick(120);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    c.check(node_);
}

// Most checks are exact, so the last step has to set the target itself and not a sum of small
// increments. Some rows fix rules as well: a turn to 360 reads 0 at its end, while a relative turn
// is not reduced (-10 + 800 = 790); a tint is held within 0 to 255, so 200 - 300 gives 0 and 200 +
// 40 gives 240; and an ease around an action of no duration still applies the end value.
const EndValueCase kEndValues[] = {
    {"MoveTo", [] { return MoveTo::create(0.7f, Vec2(0.3f, -12.1f)); }, nullptr,
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.3f, -12.1f)); }},
    {"MoveBy", [] { return MoveBy::create(0.7f, Vec2(10, -5)); }, [](Node* n) { n->setPosition(1, 2); },
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(11, -3)); }},
    {"ScaleToUniform", [] { return ScaleTo::create(0.5f, 0.45f); }, nullptr,
     [](Node* n) { EXPECT_EQ(n->getScaleX(), 0.45f); EXPECT_EQ(n->getScaleY(), 0.45f); }},
    {"ScaleToXY", [] { return ScaleTo::create(0.5f, 1.5f, 1.0f); }, nullptr,
     [](Node* n) { EXPECT_EQ(n->getScaleX(), 1.5f); EXPECT_EQ(n->getScaleY(), 1.0f); }},
    {"ScaleToZero", [] { return ScaleTo::create(0.5f, 0.0f); }, nullptr,
     [](Node* n) { EXPECT_EQ(n->getScale(), 0.0f); EXPECT_FALSE(n->isShownOnScreen()); }},
    {"ScaleToNegative", [] { return ScaleTo::create(0.5f, -1.0f, 1.0f); }, nullptr,
     [](Node* n) { EXPECT_EQ(n->getScaleX(), -1.0f); }},
    {"ScaleBy", [] { return ScaleBy::create(0.5f, 1.1f); }, [](Node* n) { n->setScale(2); },
     [](Node* n) { EXPECT_FLOAT_EQ(n->getScale(), 2.2f); }},
    {"JumpByInPlace", [] { return JumpBy::create(1.0f, Vec2(0, 0), 25, 1); }, [](Node* n) { n->setPosition(5, 5); },
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(5, 5)); }},
    {"JumpTo", [] { return JumpTo::create(0.9f, Vec2(100, 500), 5, 3); }, [](Node* n) { n->setPosition(100, 100); },
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 500)); }},
    {"RotateBy", [] { return RotateBy::create(1.0f, 800); }, [](Node* n) { n->setRotation(-10); },
     [](Node* n) { EXPECT_EQ(n->getRotation(), 790.0f); }},
    {"RotateToFromManyTurns", [] { return RotateTo::create(0.1f, 180); }, [](Node* n) { n->setRotation(1275); },
     [](Node* n) { EXPECT_EQ(n->getRotation(), 180.0f); }},
    {"RotateToFullTurnReadsZero", [] { return RotateTo::create(0.1f, 360); }, [](Node* n) { n->setRotation(351); },
     [](Node* n) { EXPECT_EQ(n->getRotation(), 0.0f); }},
    {"FadeOut", [] { return FadeOut::create(0.5f); }, nullptr, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
    {"FadeIn", [] { return FadeIn::create(0.1f); }, [](Node* n) { n->setOpacity(0); },
     [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
    {"FadeTo", [] { return FadeTo::create(0.5f, 150); }, nullptr, [](Node* n) { EXPECT_EQ(n->getOpacity(), 150); }},
    {"TintTo", [] { return TintTo::create(0.5f, 229, 100, 79); }, nullptr,
     [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(229, 100, 79)); }},
    {"TintByClamps", [] { return TintBy::create(0.5f, -300, 0, 40); }, [](Node* n) { n->setColor(Color3B(200, 200, 200)); },
     [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(0, 200, 240)); }},
    {"Hide", [] { return Hide::create(); }, nullptr, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
    {"Show", [] { return Show::create(); }, [](Node* n) { n->setVisible(false); },
     [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
    {"ToggleVisibility", [] { return ToggleVisibility::create(); }, nullptr,
     [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
    {"Place", [] { return Place::create(Vec2(7, 8)); }, nullptr, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(7, 8)); }},
    {"SpeedDoubles", [] { return Speed::create(MoveBy::create(2.0f, Vec2(10, 0)), 2.0f); }, nullptr,
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10, 0)); }},
    {"ZeroDurationEase", [] { return EaseBackIn::create(ScaleTo::create(0, 0)); }, nullptr,
     [](Node* n) { EXPECT_EQ(n->getScale(), 0.0f); }},
};

INSTANTIATE_TEST_SUITE_P(Families, ActionEndValue, ::testing::ValuesIn(kEndValues),
                         [](const auto& info) { return std::string(info.param.name); });

// One hop over 2 s peaks halfway, at tick 60: 100 + 25 = 125. The second half brings the node back
// to exactly 100, since the jump's own offset is zero.
TEST_F(ActionsTest, JumpRisesByItsHeightMidHop) {
    node_->setPosition(0, 100);
    node_->runAction(JumpBy::create(2.0f, Vec2(0, 0), 25, 1));
    tick(60);
    EXPECT_NEAR(node_->getPositionY(), 125.0f, 1e-3);
    tick(60);
    EXPECT_EQ(node_->getPositionY(), 100.0f);
}

TEST_F(ActionsTest, RotateToTakesTheShortWay) {
    struct Case {
        // `halfway` is the angle after 0.5 s of 1 s, which reveals the direction taken; the end
        // angle alone would not.
        float from, to, halfway;
    };
    // From 350 to 10 the difference of -340 becomes +20, so halfway is 360 and not 180. From 10 to
    // 200, +190 becomes -170, and half of that leads to -75. A start of 1275 is first reduced to
    // 195, then goes 15 back, past 187.5. At exactly half a turn both ways are equally long, and
    // the downward one is taken: 0 to 180 passes -90.
    const Case cases[] = {{350, 10, 360}, {10, 350, 0}, {10, 200, -75}, {1275, 180, 187.5f}, {0, 180, -90}};
    for (const Case& c : cases) {
        Node* n = addNode();
        n->setRotation(c.from);
        n->runAction(RotateTo::create(1.0f, c.to));
        tick(30);
        EXPECT_NEAR(n->getRotation(), c.halfway, 1e-3) << c.from << " -> " << c.to;
    }
}

// Both actions write the position of the same node in the same ticks. Each has to add its own
// change to what it finds; if it wrote its start plus its progress, one would wipe out the other's
// part.
TEST_F(ActionsTest, RelativeMovesOnOneNodeAddUp) {
    node_->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    node_->runAction(JumpBy::create(0.5f, Vec2(0, 20), 5, 2));
    tick(60);
    EXPECT_EQ(node_->getPosition(), Vec2(10, 20));
}

TEST_F(ActionsTest, CallFuncNPassesItsNodeAndBoundArguments) {
    Node* seenNode = nullptr;
    int seenSquare = 0;
    auto layout = [&](Node* n, int square) {
        seenNode = n;
        seenSquare = square;
    };
    // The bound call takes the node as its first argument and brings 42 along, the way a screen
    // passes a square number to a shared layout function.
    node_->runAction(CallFuncN::create(std::bind(layout, std::placeholders::_1, 42)));
    tick();
    EXPECT_EQ(seenNode, node_);
    EXPECT_EQ(seenSquare, 42);
}

TEST_F(ActionsTest, SpawnRunsInstantStepsAtItsStartAndLastsAsLongAsItsLongestPart) {
    int calls = 0;
    node_->runAction(Spawn::create(MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }),
                                   ScaleTo::create(0.25f, 2.0f)));
    // The call runs in the first tick although it is listed after a timed action, because all
    // parts of a spawn start together.
    tick();
    EXPECT_EQ(calls, 1);
    // Tick 15 is 0.25 s: the scaling is complete but the 0.5 s move is not, so the spawn is still
    // counted until tick 30. The call must not run again while the spawn goes on.
    tick(14);
    EXPECT_EQ(node_->getScale(), 2.0f);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
    tick(15);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node_->getPosition(), Vec2(10, 0));
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionsTest, TargetedActionMovesTheOtherNode) {
    Node* other = addNode();
    // The sequence runs on node_ while its two targeted steps act on `other`. 0.1 s and 0.2 s are
    // 18 ticks, and the hide at the end belongs to the last of them.
    node_->runAction(Sequence::create(DelayTime::create(0.1f), TargetedAction::create(other, MoveBy::create(0.2f, Vec2(5, 0))),
                                      TargetedAction::create(other, Hide::create())));
    tick(18);
    EXPECT_EQ(other->getPosition(), Vec2(5, 0));
    EXPECT_FALSE(other->isVisible());
    EXPECT_EQ(node_->getPosition(), Vec2(0, 0));
}

// ---------------------------------------------------------------------------------------------
// Factories, reuse, clones and reverses

TEST_F(ActionsTest, SequenceFactoryFormsAgree) {
    // Makes a new action on each use, so none of the counts below depends on one action being
    // shared between sequences.
    auto a = [] { return MoveBy::create(0.1f, Vec2(1, 0)); };
    EXPECT_EQ(Sequence::create(a(), a(), a())->getActionCount(), 3u);
    // A bare nullptr at the end only closes the list and is not counted, so the older way of
    // writing a sequence gives the same three steps.
    EXPECT_EQ(Sequence::create(a(), a(), a(), nullptr)->getActionCount(), 3u);
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{a(), a()})->getActionCount(), 2u);
    // The duration is the sum of the parts, 0.1 + 0.4 + 0; a call adds nothing.
    EXPECT_FLOAT_EQ(Sequence::create(a(), DelayTime::create(0.4f), CallFunc::create([] {}))->getDuration(), 0.5f);
    // From here on, factories with nothing to run return null instead of an empty action, so a
    // caller that passes on a result it has not checked must expect null.
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Sequence::create(nullptr), nullptr);
    EXPECT_EQ(Spawn::create(nullptr), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseBackIn::create(nullptr), nullptr);
    EXPECT_EQ(TargetedAction::create(nullptr, a()), nullptr);
}

TEST_F(ActionsTest, NullFromAFailedFactoryInsideASequenceIsSkippedWithALogLine) {
    LogCapture logs;
    // The cast gives the null the type of an action, as a factory that failed would return it. It
    // stands in the middle, and the move after it must still be kept: two steps remain, and the
    // log names the skipped one.
    Sequence* s = Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)), static_cast<FiniteTimeAction*>(nullptr),
                                   MoveBy::create(0.1f, Vec2(1, 0)));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getActionCount(), 2u);
    EXPECT_TRUE(logs.contains("Sequence: a null action"));
}

// One object cannot be at two stages at once, so the sequence must treat the second entry as a run
// of its own that starts where the first ended: 10, then 20.
TEST_F(ActionsTest, SameActionListedTwiceRunsTwice) {
    MoveBy* step = MoveBy::create(0.1f, Vec2(10, 0));
    node_->runAction(Sequence::create(step, step));
    tick(12);
    EXPECT_EQ(node_->getPosition(), Vec2(20, 0));
}

TEST_F(ActionsTest, RetainedActionRunsAgainFromTheNodesNewState) {
    // The reference keeps the sequence alive after its first run, when the node lets go of it.
    RefPtr<Sequence> pulse(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), ScaleTo::create(0.1f, 2.0f)));
    node_->runAction(pulse.get());
    tick(12);
    // Back to 1, so that the second run visibly has to scale up again. The move starts from where
    // the node is now, which is why x ends at 20 and not at 10.
    node_->setScale(1);
    node_->runAction(pulse.get());
    tick(12);
    EXPECT_EQ(node_->getPosition(), Vec2(20, 0));
    EXPECT_EQ(node_->getScale(), 2.0f);
}

TEST_F(ActionsTest, RunningAnActionThatIsAlreadyRunningRunsACopy) {
    LogCapture logs;
    Node* other = addNode();
    MoveBy* move = MoveBy::create(0.5f, Vec2(10, 0));
    node_->runAction(move);
    // The action already has a node and a progress. Starting the same object here would take it
    // away from node_, so a copy runs in its place and a line is logged, because the caller's
    // pointer does not refer to that copy.
    other->runAction(move);
    tick(30);
    EXPECT_EQ(node_->getPosition(), Vec2(10, 0));
    EXPECT_EQ(other->getPosition(), Vec2(10, 0));
    EXPECT_TRUE(logs.contains("already running"));
}

TEST_F(ActionsTest, CloneRunsIndependentlyOnAnotherNode) {
    Node* other = addNode();
    auto* original = Sequence::create(MoveBy::create(0.2f, Vec2(10, 0)), RotateBy::create(0.2f, 90));
    node_->runAction(original);
    tick(6);
    // The original is halfway through its first move when it is cloned. The clone has to start
    // from the beginning all the same: it needs its full 0.4 s, 24 ticks, and ends on the whole
    // distance and the whole turn.
    other->runAction(original->clone());
    tick(30);
    EXPECT_EQ(node_->getPosition(), Vec2(10, 0));
    EXPECT_EQ(other->getPosition(), Vec2(10, 0));
    EXPECT_EQ(other->getRotation(), 90.0f);
}

// A clone is a second run of the same action: run on a node like the original's, it must leave that
// node (and any node it aims at, and any call it makes) in the same state.
struct CloneCase {
    const char* name;
    std::function<Action*(Node* aimedAt, int* calls)> make;
};
// Lets googletest show the case's name in a failure report instead of the bytes of the struct.
void PrintTo(const CloneCase& c, std::ostream* os) { *os << c.name; }

class CloneEndsLikeTheOriginal : public ActionsTest, public ::testing::WithParamInterface<CloneCase> {
protected:
    // Every value differs from a new node's default, so an action that resets something, or starts
    // from a default instead of the node's own state, ends in a different text.
    Node* freshNode() {
        Node* n = addNode();
        n->setPosition(5, 7);
        n->setScale(1.5f);
        n->setRotation(10);
        n->setOpacity(200);
        n->setColor(Color3B(100, 150, 200));
        return n;
    }
    // Writes the whole state as one text, so that a single comparison covers it and a failure
    // shows which part differs. Three decimals hide float noise that has no meaning here.
    static std::string stateOf(const Node* n) {
        char text[256];
        std::snprintf(text, sizeof text, "pos %.3f,%.3f scale %.3f,%.3f rot %.3f opacity %d colour %d,%d,%d %s %s",
                      double(n->getPositionX()), double(n->getPositionY()), double(n->getScaleX()),
                      double(n->getScaleY()), double(n->getRotation()), n->getOpacity(), n->getColor().r,
                      n->getColor().g, n->getColor().b, n->isVisible() ? "shown" : "hidden",
                      n->getParent() ? "in the scene" : "removed");
        return text;
    }
    // Runs `action` on a fresh node for 0.5 s; the state of that node, the node it aims at, the calls.
    std::string runAlone(Action* action, Node* aimedAt, int* calls) {
        *calls = 0;
        Node* runner = freshNode();
        // Needed for the RemoveSelf case: the scene drops the node during the run, and its state
        // is still read afterwards.
        runner->retain();
        runner->runAction(action);
        // Actions longer than 0.5 s are compared on their way, not at their end. This covers the
        // jump of 0.9 s, the fade of 1 s and the eased move of 0.6 s, and with them the path and
        // not just the target.
        tick(30);
        const std::string state = stateOf(runner) + " | aimed at: " + stateOf(aimedAt) + " | calls " + std::to_string(*calls);
        // RepeatForever never ends by itself, so the run is stopped here before the node is taken
        // away.
        runner->stopAllActions();
        runner->removeFromParent();
        runner->release();
        return state;
    }
};

TEST_P(CloneEndsLikeTheOriginal, OnANodeLikeTheOriginals) {
    int calls = 0;
    Node* aimedAtByOriginal = freshNode();
    Action* original = GetParam().make(aimedAtByOriginal, &calls);
    ASSERT_NE(original, nullptr);
    // The test holds both actions until the end. The copy in particular is not run while the
    // original is, so no node would keep it alive during those ticks.
    original->retain();
    // Cloned before the first run, so the copy cannot carry over progress or a start state from
    // the original.
    Action* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    // Compares the actual classes: a clone() inherited from a base class could return an action of
    // that base which moves the node alike in simple cases.
    EXPECT_EQ(typeid(*copy), typeid(*original));
    copy->retain();

    // The state of a node on which nothing was run, used in the last check.
    const std::string before = stateOf(freshNode());
    const std::string originalEnd = runAlone(original, aimedAtByOriginal, &calls);
    // The clone aims at the same node; it starts again from the same state.
    aimedAtByOriginal->stopAllActions();
    // Only position and visibility are put back, which is enough for the move of the
    // TargetedAction case. A new case that changes anything else on the aimed node needs that
    // reset here too, or the copy starts from a different state.
    aimedAtByOriginal->setPosition(5, 7);
    aimedAtByOriginal->setVisible(true);
    if (!aimedAtByOriginal->getParent()) scene_->addChild(aimedAtByOriginal);
    const std::string copyEnd = runAlone(copy, aimedAtByOriginal, &calls);
    EXPECT_EQ(copyEnd, originalEnd);
    // Guards against a case that proves nothing, since two actions without effect would always
    // agree. For this reason ShowAfterHide also turns its node by 5 degrees: hiding and showing
    // alone would leave it as it was.
    EXPECT_NE(originalEnd, before + " | aimed at: " + before + " | calls 0") << "the case changes nothing";
    original->release();
    copy->release();
}

INSTANTIATE_TEST_SUITE_P(
    EveryAction, CloneEndsLikeTheOriginal,
    ::testing::Values(
        CloneCase{"MoveBy", [](Node*, int*) { return MoveBy::create(0.2f, Vec2(3, 4)); }},
        CloneCase{"MoveTo", [](Node*, int*) { return MoveTo::create(0.2f, Vec2(3, 4)); }},
        CloneCase{"ScaleTo", [](Node*, int*) { return ScaleTo::create(0.2f, 2, 3); }},
        CloneCase{"ScaleBy", [](Node*, int*) { return ScaleBy::create(0.2f, 2); }},
        CloneCase{"JumpByHalfWay", [](Node*, int*) { return JumpBy::create(0.9f, Vec2(30, 40), 50, 2); }},
        CloneCase{"JumpTo", [](Node*, int*) { return JumpTo::create(0.2f, Vec2(3, 4), 5, 2); }},
        CloneCase{"RotateTo", [](Node*, int*) { return RotateTo::create(0.2f, 45); }},
        CloneCase{"RotateBy", [](Node*, int*) { return RotateBy::create(0.2f, 45); }},
        CloneCase{"FadeTo", [](Node*, int*) { return FadeTo::create(0.2f, 9); }},
        CloneCase{"FadeInHalfWay", [](Node*, int*) { return FadeIn::create(1.0f); }},
        CloneCase{"FadeOut", [](Node*, int*) { return FadeOut::create(0.2f); }},
        CloneCase{"TintTo", [](Node*, int*) { return TintTo::create(0.2f, 1, 2, 3); }},
        CloneCase{"TintBy", [](Node*, int*) { return TintBy::create(0.2f, 10, -20, 30); }},
        CloneCase{"DelayThenCall",
                  [](Node*, int* calls) { return Sequence::create(DelayTime::create(0.2f), CallFunc::create([calls] { ++*calls; })); }},
        CloneCase{"Hide", [](Node*, int*) { return Hide::create(); }},
        CloneCase{"ShowAfterHide", [](Node*, int*) { return Sequence::create(Hide::create(), Show::create(), RotateBy::create(0.1f, 5)); }},
        CloneCase{"ToggleVisibility", [](Node*, int*) { return ToggleVisibility::create(); }},
        CloneCase{"Place", [](Node*, int*) { return Place::create(Vec2(3, 4)); }},
        CloneCase{"RemoveSelf", [](Node*, int*) { return RemoveSelf::create(false); }},
        CloneCase{"CallFunc", [](Node*, int* calls) { return CallFunc::create([calls] { ++*calls; }); }},
        CloneCase{"CallFuncN", [](Node*, int*) { return CallFuncN::create([](Node* n) { n->setRotation(77); }); }},
        CloneCase{"Sequence", [](Node*, int*) { return Sequence::create(MoveBy::create(0.1f, Vec2(1, 1)), Hide::create()); }},
        CloneCase{"Spawn",
                  [](Node*, int*) { return Spawn::create(MoveBy::create(0.1f, Vec2(1, 1)), FadeTo::create(0.3f, 50)); }},
        CloneCase{"Repeat", [](Node*, int*) { return Repeat::create(MoveBy::create(0.1f, Vec2(1, 1)), 2); }},
        CloneCase{"RepeatForever", [](Node*, int*) { return RepeatForever::create(RotateBy::create(0.15f, 20)); }},
        CloneCase{"TargetedAction",
                  [](Node* other, int*) { return TargetedAction::create(other, MoveBy::create(0.2f, Vec2(10, 0))); }},
        CloneCase{"Speed", [](Node*, int*) { return Speed::create(MoveBy::create(0.4f, Vec2(8, 8)), 2); }},
        CloneCase{"EaseElasticInOut",
                  [](Node*, int*) { return EaseElasticInOut::create(MoveBy::create(0.6f, Vec2(20, 0)), 0.3f); }},
        CloneCase{"EaseBackOutSequenceOfCalls", [](Node*, int* calls) {
                      // The ease takes the call in with the scaling, and back-out passes its
                      // target before it settles. Original and copy have to make the same number
                      // of calls.
                      return EaseBackOut::create(Sequence::create(ScaleTo::create(0.3f, 2), CallFunc::create([calls] { ++*calls; })));
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, ReverseUndoesTheRelativeActions) {
    // The tint goes down first on purpose. A white node goes from 255 to 205 and back; a first
    // step of +50 would be held at 255 and the way back would end at 205.
    auto* there = Sequence::create(MoveBy::create(0.2f, Vec2(10, 5)), RotateBy::create(0.2f, 30), ScaleBy::create(0.2f, 2),
                                   TintBy::create(0.2f, -50, 0, 0), JumpBy::create(0.2f, Vec2(3, 0), 4, 1));
    // The reverse plays the opposite steps, last one first. Each way takes five times 0.2 s,
    // together the 120 ticks below.
    node_->runAction(Sequence::create(there, there->reverse()));
    tick(120);
    EXPECT_NEAR(node_->getPositionX(), 0.0f, 1e-4);
    EXPECT_NEAR(node_->getPositionY(), 0.0f, 1e-4);
    EXPECT_NEAR(node_->getRotation(), 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(node_->getScale(), 1.0f);
    EXPECT_EQ(node_->getColor(), Color3B::WHITE);
}

// An absolute action knows its target but not where a node came from, so it has nothing to go back
// to. A sequence with one such step cannot be undone as a whole and gives null too, not a partial
// reverse.
TEST_F(ActionsTest, AbsoluteActionsHaveNoReverse) {
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr) << "nothing undoes a scale to nothing";
    EXPECT_EQ(Sequence::create(MoveBy::create(1, Vec2()), MoveTo::create(1, Vec2()))->reverse(), nullptr);
    auto* eased = EaseBackIn::create(MoveBy::create(1, Vec2(1, 0)))->reverse();
    ASSERT_NE(eased, nullptr);
    // Played backwards, a curve that starts slowly ends slowly, so the reverse of back-in is
    // back-out around the reversed move.
    EXPECT_EQ(eased->getKind(), EaseKind::BackOut);
}

// ---------------------------------------------------------------------------------------------
// Stopping and tags

TEST_F(ActionsTest, StoppedActionNeverStepsAgain) {
    Action* move = node_->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    tick(30);
    node_->stopAction(move);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    // The stop leaves the node where it was, about halfway, neither back at its start nor at the
    // target. The following 60 ticks would have completed the move.
    const Vec2 stoppedAt = node_->getPosition();
    tick(60);
    EXPECT_EQ(node_->getPosition(), stoppedAt);
}

TEST_F(ActionsTest, TagsFindAndStopActions) {
    Action* a = MoveBy::create(1.0f, Vec2(60, 0));
    a->setTag(5);
    node_->runAction(a);
    Action* b = RotateBy::create(1.0f, 60);
    b->setTag(5);
    node_->runAction(b);
    node_->runAction(ScaleTo::create(1.0f, 2));
    // Two actions share the tag, and the one that was run first is found first. Stopping by tag
    // takes away only that one, after which `b` is found.
    EXPECT_EQ(node_->getActionByTag(5), a);
    node_->stopActionByTag(5);
    EXPECT_EQ(node_->getActionByTag(5), b);
    node_->stopAllActionsByTag(5);
    EXPECT_EQ(node_->getActionByTag(5), nullptr);
    // The scaling has no tag 5 and survives both stops.
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, StoppingAnotherNodeFromACallLeavesThisSequenceRunning) {
    Node* other = addNode();
    other->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    bool later = false;
    // The stop hits another node while this one is being stepped. It must not disturb the round
    // through the running actions, and the delay and the call after it still have to come.
    node_->runAction(Sequence::create(CallFunc::create([&] { other->stopAllActions(); }), DelayTime::create(0.1f),
                                      CallFunc::create([&] { later = true; })));
    tick(7);
    EXPECT_TRUE(later);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Eases

struct CurvePoint {
    EaseKind kind;
    float parameter, t, value;
};

TEST(EaseCurves, KnownPoints) {
    // In with rate 2 gives 0.5 squared, 0.25. Out is its mirror image, 1 - 0.25 = 0.75, and not
    // the square root of t. InOut with rate 3 gives half of (2 * 0.25) cubed, 0.0625. The
    // exponential curve is scaled to begin at exactly zero, hence (2^5 - 1) / (2^10 - 1) =
    // 31/1023. Bounce-out touches 1 for the first time at 1/2.75.
    const CurvePoint points[] = {
        {EaseKind::InOut, 1.0f, 0.3f, 0.3f},  // rate 1 is linear
        {EaseKind::In, 2.0f, 0.5f, 0.25f},
        {EaseKind::Out, 2.0f, 0.5f, 0.75f},
        {EaseKind::InOut, 3.0f, 0.25f, 0.0625f},
        {EaseKind::QuadraticIn, 0, 0.5f, 0.25f},
        {EaseKind::QuadraticOut, 0, 0.5f, 0.75f},
        {EaseKind::QuadraticInOut, 0, 0.25f, 0.125f},
        {EaseKind::SineIn, 0, 0.5f, 0.29289322f},
        {EaseKind::SineOut, 0, 0.5f, 0.70710678f},
        {EaseKind::SineInOut, 0, 0.5f, 0.5f},
        {EaseKind::ExponentialIn, 0, 0.5f, 31.0f / 1023.0f},
        {EaseKind::ExponentialInOut, 0, 0.5f, 0.5f},
        {EaseKind::BounceOut, 0, 1 / 2.75f, 1.0f},
        {EaseKind::BounceInOut, 0, 0.5f, 0.5f},
        {EaseKind::BackInOut, 0, 0.5f, 0.5f},
        {EaseKind::ElasticInOut, 0.3f, 0.5f, 0.5f},
    };
    for (const CurvePoint& p : points)
        EXPECT_NEAR(easeCurve(p.kind, p.t, p.parameter), p.value, 1e-5) << int(p.kind) << " at " << p.t;
}

TEST(EaseCurves, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    // Goes by the numeric order of the enum from In to ElasticInOut, so a kind added outside these
    // two is not covered.
    for (int k = int(EaseKind::In); k <= int(EaseKind::ElasticInOut); ++k) {
        const auto kind = EaseKind(k);
        EXPECT_EQ(easeCurve(kind, 0.0f, 0.3f), 0.0f) << k;
        EXPECT_EQ(easeCurve(kind, 1.0f, 0.3f), 1.0f) << k;
        // Progress beyond the end is held at 1, and below, a progress that is not a number counts
        // as 0, so neither can send a node to a wild position.
        EXPECT_EQ(easeCurve(kind, 1.5f, 0.3f), 1.0f) << k;
        EXPECT_EQ(easeCurve(kind, std::nanf(""), 0.3f), 0.0f) << k;
    }
}

// These curves leave the range from 0 to 1 by design, so an action has to accept a progress below
// 0 or above 1 from its ease. Holding it within the range would remove the swing.
TEST(EaseCurves, BackAndElasticPassOutsideTheRange) {
    EXPECT_LT(easeCurve(EaseKind::BackIn, 0.3f, 0), 0.0f);
    EXPECT_GT(easeCurve(EaseKind::BackOut, 0.7f, 0), 1.0f);
    EXPECT_GT(easeCurve(EaseKind::ElasticOut, 0.1f, 0.3f), 1.0f);
    EXPECT_LT(easeCurve(EaseKind::ElasticIn, 0.9f, 0.3f), 0.0f);
}

TEST_F(ActionsTest, BackEasedScaleFromZeroDipsBelowZeroAndSettles) {
    // The result panel "grows from 0 to 1 in 0.5 s with a back-in easing".
    node_->setScale(0);
    node_->runAction(EaseBackIn::create(ScaleTo::create(0.5f, 1.0f)));
    // Starts at the final scale, so only a dip seen during the ticks can bring it below zero.
    float lowest = 1;
    for (int i = 0; i < 30; ++i) {
        tick();
        lowest = std::min(lowest, node_->getScale());
    }
    EXPECT_LT(lowest, 0.0f);
    EXPECT_EQ(node_->getScale(), 1.0f);
}

class EasedIconAction : public ActionsTest, public ::testing::WithParamInterface<int> {};

// The home screen's icons run a scale sequence, a jump and a turn together, wrapped in one of
// seven eases drawn at random; whichever it is, the icon comes to rest where it started.
TEST_P(EasedIconAction, EndsAtRestWhateverTheEase) {
    node_->setPosition(69, 54);
    // Four scalings of 0.5 s, the jump and the turn all take 2 s, so no part ends early and the
    // whole icon runs for 120 ticks.
    auto* icon = Spawn::create(Sequence::create(ScaleTo::create(0.5f, 1.5f, 1.0f), ScaleTo::create(0.5f, 1.0f, 1.0f),
                                                ScaleTo::create(0.5f, 1.0f, 1.5f), ScaleTo::create(0.5f, 1.0f, 1.0f)),
                               JumpBy::create(2.0f, Vec2(0, 0), 25, 1), RotateBy::create(2.0f, 800));
    // Stays null for a number without an ease, which the check after the switch reports before
    // anything is run.
    ActionInterval* eased = nullptr;
    switch (GetParam()) {
        case 1: eased = EaseBounceInOut::create(icon); break;
        case 2: eased = EaseElasticInOut::create(icon, 0.3f); break;
        case 3: eased = EaseInOut::create(icon, 1.0f); break;
        case 4: eased = EaseBackInOut::create(icon); break;
        case 5: eased = EaseSineInOut::create(icon); break;
        case 6: eased = EaseExponentialInOut::create(icon); break;
        case 7: eased = EaseQuadraticInOut::create(icon); break;
    }
    ASSERT_NE(eased, nullptr);
    node_->runAction(eased);
    // An ease changes the pace within the duration, not the duration: at tick 119 the action is
    // still counted, whichever curve is used, and at tick 120 it is over.
    tick(119);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1u);
    tick();
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node_->getPosition(), Vec2(69, 54));
    EXPECT_EQ(node_->getScaleX(), 1.0f);
    EXPECT_EQ(node_->getScaleY(), 1.0f);
    // The turn is relative and is not reduced to one round, so the rotation reads 800 although the
    // icon looks turned by 80 degrees.
    EXPECT_NEAR(node_->getRotation(), 800.0f, 1e-3);
}

// The upper bound is not included, so the values are 1 to 7.
INSTANTIATE_TEST_SUITE_P(AllSeven, EasedIconAction, ::testing::Range(1, 8));

// The elastic curve does not rise steadily: it goes below 0 and above 1 and swings back. The
// sequence has to follow such progress in both directions with its moves, yet remember that the
// call in the middle was made. The exact end at 20 shows that both moves were fully applied.
TEST_F(ActionsTest, EasedSequenceRunsEachCallOnceEvenWhenTheCurveSwingsBack) {
    int calls = 0;
    node_->runAction(EaseElasticInOut::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }), MoveBy::create(0.5f, Vec2(10, 0))),
        0.3f));
    tick(60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node_->getPosition(), Vec2(20, 0));
}

}  // namespace
