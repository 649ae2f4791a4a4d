// Per-frame updates and keyed timers as screens use them: touch locks, delayed navigation,
// polling every half second, callbacks that cancel or renew themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Scheduler.h"
#include "engine/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineFixture;
using enginetest::kFrame;

namespace {

// Gives each test a running empty scene with one plain node in it, so a timer put on node_ counts
// from the first tick. The two raw pointers own nothing; node_ stays alive as a child of scene_.
class SchedulerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene_ = runEmptyScene();
        node_ = Node::create();
        scene_->addChild(node_);
    }
    // Ticks `frames` frames, counting them in frame_ so callbacks can note when they ran.
    void run(int frames) {
        // frame_ goes up before the tick, so a callback in the first tick notes 1, not 0. A test
        // that calls tick() directly leaves frame_ behind.
        for (int i = 0; i < frames; ++i) {
            ++frame_;
            tick();
        }
    }
    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
    int frame_ = 0;
};

// A node with a per-frame update and member callbacks, as the screens have.
class Screen : public Node {
public:
    static Screen* create() { return createAutoreleased<Screen>(); }
    // Keeps the count and the last dt, so a test can check both how often the update ran and that
    // it was handed one frame's time.
    void update(float dt) override {
        ++updates;
        lastDt = dt;
    }
    void poll(float) { ++polls; }
    void setToucheOn(float) { ++unlocks; }
    int updates = 0, polls = 0, unlocks = 0;
    float lastDt = 0;
};

TEST_F(SchedulerTest, PerFrameUpdateRunsEveryFrameUntilSwitchedOff) {
    Screen* screen = Screen::create();
    scene_->addChild(screen);
    run(3);
    EXPECT_EQ(screen->updates, 0) << "off until asked for";
    screen->scheduleUpdate();
    run(5);
    EXPECT_EQ(screen->updates, 5);
    EXPECT_FLOAT_EQ(screen->lastDt, kFrame);
    screen->unscheduleUpdate();
    run(5);
    EXPECT_EQ(screen->updates, 5);
}

struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    // Counted from 1, the first tick after scheduling, to match frame_.
    std::vector<int> frames;  // the frames (60 fps) in which the callback runs, over 3 s
};

class TimerFrames : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerFrames, KeyedCallbackRunsInTheFramesItsTimesFallIn) {
    const TimerCase& c = GetParam();
    std::vector<int> ran;
    // The callback notes frame numbers instead of counting calls, so a timer that runs the right
    // number of times but a frame early or late still fails.
    node_->schedule([&](float) { ran.push_back(frame_); }, c.interval, c.repeat, c.delay, "timer");
    run(180);
    EXPECT_EQ(ran, c.frames);
}

const TimerCase kTimers[] = {
    {"OnceAfterHalfASecond", 0, 0, 0.5f, {30}},
    {"OnceAfterOneSecond", 0, 0, 1.0f, {60}},
    {"OnceNextFrame", 0, 0, 0, {1}},
    {"EveryHalfSecond", 0.5f, kRepeatForever, 0, {30, 60, 90, 120, 150, 180}},
    {"EverySecondTwiceMoreAfterADelay", 1.0f, 2, 0.5f, {30, 90, 150}},
    {"EveryTenthThreeTimes", 0.1f, 2, 0, {6, 12, 18}},
};

// The case's name becomes part of the test's name, where gtest accepts no spaces, so the names in
// the table are single words.
INSTANTIATE_TEST_SUITE_P(Timers, TimerFrames, ::testing::ValuesIn(kTimers),
                         [](const auto& info) { return std::string(info.param.name); });

// Neither 0.1 nor 1/60 is exact as a float, so rounding could push a call into the next frame.
// Sixty seconds at ten calls each make 600; firing every seventh frame instead of every sixth
// would give only 514.
TEST_F(SchedulerTest, TenthOfASecondTimerKeepsItsBeatForAMinute) {
    int calls = 0;
    node_->schedule([&](float) { ++calls; }, 0.1f, "spin");
    run(3600);
    EXPECT_EQ(calls, 600);
}

TEST_F(SchedulerTest, MemberFunctionsAreTheirOwnKeys) {
    Screen* screen = Screen::create();
    scene_->addChild(screen);
    // Both timers sit on one node with the same interval and no string key, so only the member
    // function tells them apart. In 60 frames poll runs at 30 and 60, and the one-shot at 30
    // alone.
    screen->schedule(&Screen::poll, 0.5f);
    screen->scheduleOnce(&Screen::setToucheOn, 0.5f);
    EXPECT_TRUE(screen->isScheduled(&Screen::poll));
    run(60);
    EXPECT_EQ(screen->polls, 2);
    EXPECT_EQ(screen->unlocks, 1);
    EXPECT_FALSE(screen->isScheduled(&Screen::setToucheOn)) << "a one-shot is gone once it ran";
    screen->unschedule(&Screen::poll);
    run(60);
    EXPECT_EQ(screen->polls, 2);
}

// The timer is removed while its own callback is still running. Left alone, it would run six times
// in the 180 frames.
TEST_F(SchedulerTest, CallbackThatUnschedulesItsOwnKeyRunsOnce) {
    int calls = 0;
    node_->schedule(
        [&](float) {
            ++calls;
            node_->unschedule("checkLoseGame");
        },
        0.5f, "checkLoseGame");
    run(180);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(node_->isScheduled("checkLoseGame"));
}

TEST_F(SchedulerTest, SchedulingAPendingKeyReplacesIt) {
    // "any pending setToucheOn is cancelled and setToucheOn is scheduled once after 0.6 s"
    std::vector<std::string> calls;
    // Due at frame 30, but replaced after frame 10. The second is due 36 frames after that, at
    // frame 46. The run to frame 35 passes the first one's time with no call, and 11 more frames
    // reach 46 exactly.
    node_->scheduleOnce([&](float) { calls.push_back("first"); }, 0.5f, "setToucheOn");
    run(10);
    node_->scheduleOnce([&](float) { calls.push_back("second"); }, 0.6f, "setToucheOn");
    run(25);
    EXPECT_TRUE(calls.empty()) << "the first one was replaced";
    run(11);
    EXPECT_EQ(calls, std::vector<std::string>{"second"}) << "0.6 s after it was scheduled";
    // A further second shows that the replacement was a one-shot too and that the first does not
    // turn up late.
    run(60);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SchedulerTest, CallbackMayRenewItsOwnKey) {
    std::vector<int> ran;
    // Declared as std::function because a lambda held in an auto variable could not name itself.
    // It captures itself by reference, so it must outlive the timers that use it.
    std::function<void(float)> again = [&](float) {
        ran.push_back(frame_);
        // Schedules the key from inside that key's own callback, so the finished one-shot must not
        // take the new timer away with it. The size is read after the push: runs one and two
        // renew, the third does not.
        if (ran.size() < 3) node_->scheduleOnce(again, 0.5f, "showAd");
    };
    node_->scheduleOnce(again, 0.5f, "showAd");
    run(180);
    EXPECT_EQ(ran, (std::vector<int>{30, 60, 90}));
}

// A key is unique only within its node. If it were shared, the second call would replace the first
// and only one callback would run.
TEST_F(SchedulerTest, SameKeyOnTwoNodesIsTwoTimers) {
    Node* other = Node::create();
    scene_->addChild(other);
    int calls = 0;
    node_->scheduleOnce([&](float) { ++calls; }, 0.1f, "goToLevel");
    other->scheduleOnce([&](float) { ++calls; }, 0.1f, "goToLevel");
    run(10);
    EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerTest, SchedulesWaitWhileTheNodeIsOffTheRunningSceneAndResumeWhenItEnters) {
    // The reference keeps the node alive while it has no parent, both before it is added and
    // between the removal and the second addChild.
    RefPtr<Node> loose(Node::create());
    int calls = 0;
    // An interval of zero means a call every frame, so ten frames on the scene give ten calls.
    loose->schedule([&](float) { ++calls; }, 0.0f, "tick");
    run(10);
    EXPECT_EQ(calls, 0);
    scene_->addChild(loose.get());
    run(10);
    EXPECT_EQ(calls, 10);
    loose->removeFromParentAndCleanup(false);
    run(10);
    EXPECT_EQ(calls, 10) << "held while out of the scene";
    scene_->addChild(loose.get());
    run(10);
    // Ten before and ten after: the frames spent outside the scene are not made up for on return.
    EXPECT_EQ(calls, 20) << "kept without cleanup";
}

TEST_F(SchedulerTest, SchedulesAndActionsDieWithTheirNode) {
    int calls = 0;
    Node* child = Node::create();
    node_->addChild(child);
    child->schedule([&](float) { ++calls; }, 0.0f, "tick");
    node_->removeFromParent();  // cleanup reaches the child
    run(10);
    EXPECT_EQ(calls, 0);

    Node* doomed = Node::create();
    scene_->addChild(doomed);
    doomed->schedule([&](float) { ++calls; }, 0.0f, "tick");
    doomed->scheduleUpdate();
    // Holds the node through the removal. Without cleanup its timer and per-frame update are still
    // registered when the reference is let go, so destruction itself has to drop them.
    RefPtr<Node> keep(doomed);
    doomed->removeFromParentAndCleanup(false);
    keep.reset();  // destroyed while its schedules were only held
    run(10);
    EXPECT_EQ(calls, 0);
}

TEST_F(SchedulerTest, NodeFreedByAnEarlierCallbackInTheSameFrameIsNotCalled) {
    Node* victim = Node::create();
    scene_->addChild(victim);
    int victimCalls = 0;
    // Both timers fall due in frame 6, and this one is scheduled first. The victim must be skipped
    // although its time has come in the same frame, so the run stops at exactly six.
    node_->scheduleOnce([&](float) { victim->removeFromParent(); }, 0.1f, "remove");
    victim->schedule([&](float) { ++victimCalls; }, 0.1f, "late");
    run(6);
    EXPECT_EQ(victimCalls, 0);
}

// A layer built for a scene that is not running yet (a screen created for a replace) may already
// schedule callbacks and run actions; they start when the scene enters, not before.
class SelfStartingLayer : public Layer {
public:
    static SelfStartingLayer* create() { return createAutoreleased<SelfStartingLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        // The half second counts from the scene's entry, not from this call.
        scheduleOnce([this](float) { timerRan = true; }, 0.5f, "ShowAd");
        scheduleUpdate();
        return true;
    }
    void update(float) override { ++updates; }
    bool timerRan = false;
    int updates = 0;
};

TEST_F(SchedulerTest, SchedulesMadeInALayersInitStartWhenItsSceneEnters) {
    Scene* next = Scene::create();
    auto* layer = SelfStartingLayer::create();
    next->addChild(layer);
    // The replace is only requested here, so the layer has had no update until the next tick.
    director()->replaceScene(next);
    EXPECT_EQ(layer->updates, 0);
    tick();  // the replace happens at the start of this frame; the layer ticks in it
    EXPECT_EQ(layer->updates, 1);
    EXPECT_FALSE(layer->timerRan);
    // With the tick above this makes 30 frames, the 0.5 s of the layer's timer.
    tick(29);
    EXPECT_TRUE(layer->timerRan);
}

TEST_F(SchedulerTest, TimeScaleSpeedsUpTimers) {
    director()->getScheduler()->setTimeScale(2.0f);
    int calls = 0;
    node_->scheduleOnce([&](float) { ++calls; }, 1.0f, "fast");
    // At double speed 30 frames count as one second, enough for the 1.0 s timer; at normal speed
    // it would need 60.
    run(30);
    EXPECT_EQ(calls, 1);
    // Put back so the doubled speed does not last beyond this test.
    director()->getScheduler()->setTimeScale(1.0f);
}

}  // namespace
