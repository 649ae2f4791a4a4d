// The director's scene stack and frame loop: replace, push and pop as the screens use them, what
// a covered or departed scene still hears, the frame loop's stop and start, and object lifetimes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Layer.h"
#include "engine/base/Log.h"
#include "engine/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

// A node that counts its own destruction and its callbacks.
class Probe : public Node {
public:
    // deaths may be null for tests that do not care about lifetimes. Otherwise the counter has to
    // outlive the probe, which writes to it when destroyed.
    static Probe* create(int* deaths = nullptr) {
        Probe* p = createAutoreleased<Probe>();
        p->deaths_ = deaths;
        return p;
    }
    ~Probe() override {
        if (deaths_) ++*deaths_;
    }
    void update(float) override { ++updates; }
    int updates = 0;

private:
    int* deaths_ = nullptr;
};

// Tests step the game through the fixture's tick(), which runs a single frame unless given a
// count; scene changes asked for in between wait for the next one.
class DirectorTest : public EngineFixture {
protected:
    // A scene holding a probe that ticks, runs an endless action, a timer and a touch listener.
    Scene* busyScene(Probe** probeOut, int* deaths = nullptr) {
        Scene* scene = Scene::create();
        Probe* probe = Probe::create(deaths);
        probe->setContentSize(Size(640, 1136));
        scene->addChild(probe);
        probe->scheduleUpdate();
        // 60 units a second at 60 frames a second is 1 unit a tick, so the distance moved tells
        // how many frames the action ran.
        probe->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(60, 0))));
        auto* listener = EventListenerTouchAllAtOnce::create();
        // The tag serves as a counter of touches heard.
        listener->onTouchesBegan = [probe](const std::vector<Touch*>&, Event*) { probe->setTag(probe->getTag() + 1); };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, probe);
        // Starts the count from a known value instead of the node's default tag.
        probe->setTag(0);
        *probeOut = probe;
        return scene;
    }
};

TEST_F(DirectorTest, RunningSceneIsTheTopOfTheStack) {
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    Scene* first = Scene::create();
    // With no scene running yet, this takes effect at once, without a tick.
    director()->runWithScene(first);
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_TRUE(first->isRunning());
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(DirectorTest, ReplaceTakesEffectAtTheStartOfTheNextFrame) {
    Scene* first = runEmptyScene();
    Scene* second = Scene::create();
    director()->replaceScene(second);
    EXPECT_EQ(director()->getRunningScene(), first) << "a screen may replace itself from its own callbacks";
    tick();
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_TRUE(second->isRunning());
    // Replacing swaps the top scene rather than stacking a new one above it.
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(DirectorTest, LastSceneAskedForInAFrameWins) {
    runEmptyScene();
    Scene* a = Scene::create();
    Scene* b = Scene::create();
    director()->replaceScene(a);
    // The request for a has not been carried out yet, so this one takes its place.
    director()->replaceScene(b);
    tick();
    EXPECT_EQ(director()->getRunningScene(), b);
}

TEST_F(DirectorTest, ReplacedSceneIsReleasedAndItsNodesHearNothingMore) {
    int deaths = 0;
    Probe* probe = nullptr;
    runScene(busyScene(&probe, &deaths));
    tick(60);
    ASSERT_EQ(probe->updates, 60);
    RefPtr<Probe> keep(probe);  // someone still holds a node of the old screen
    const Vec2 where = probe->getPosition();
    director()->replaceScene(Scene::create());
    // The swap happens at the start of this frame, so the old scene already misses its update; the
    // count stays at 60.
    tick();
    EXPECT_FALSE(probe->isRunning());
    tick(60);
    // Checks that the old listener is deaf too: the tag must stay 0.
    tapWorld(320, 568);
    EXPECT_EQ(probe->updates, 60);
    EXPECT_EQ(probe->getPosition(), where);
    EXPECT_EQ(probe->getTag(), 0);
    // A departed node loses its actions, whereas a merely covered one keeps them, as the push test
    // shows.
    EXPECT_EQ(probe->getNumberOfRunningActions(), 0u);
    // keep held the last reference. If the scene or director still had one, the probe would
    // survive this and the count would stay 0.
    keep.reset();
    EXPECT_EQ(deaths, 1);
}

TEST_F(DirectorTest, ReplacedSceneFreesItsWholeTree) {
    int deaths = 0;
    Scene* first = Scene::create();
    Probe* parent = Probe::create(&deaths);
    // Held by its parent alone, so it can only die if the release runs down the tree.
    parent->addChild(Probe::create(&deaths));
    first->addChild(parent);
    runScene(first);
    tick();
    director()->replaceScene(Scene::create());
    tick();
    EXPECT_EQ(deaths, 2);
}

TEST_F(DirectorTest, CoveredSceneGetsNoTicksActionsOrInputUntilUncovered) {
    Probe* probe = nullptr;
    runScene(busyScene(&probe));
    tick(60);
    // Read before the tick that carries out the push, so the check below also shows that the
    // action did not run in that frame.
    const Vec2 where = probe->getPosition();
    director()->pushScene(Scene::create());
    tick();
    EXPECT_EQ(director()->getSceneCount(), 2u);
    const int updates = probe->updates;
    // A full second passes for the covering scene while the one below is held.
    tick(60);
    tapWorld(320, 568);
    EXPECT_EQ(probe->updates, updates);
    EXPECT_EQ(probe->getPosition(), where);
    EXPECT_EQ(probe->getTag(), 0);
    EXPECT_EQ(probe->getNumberOfRunningActions(), 1u) << "held, not stopped";

    director()->popScene();
    tick(60);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    // Exactly 60, so the frame that uncovers the scene already runs its updates.
    EXPECT_EQ(probe->updates, updates + 60);
    // The action goes on from where it was held and does not catch up on the covered second, which
    // would have made this 120.
    EXPECT_NEAR(probe->getPositionX(), where.x + 60, 1e-3);
    tapWorld(320, 568);
    EXPECT_EQ(probe->getTag(), 1);
}

TEST_F(DirectorTest, PoppedSceneIsReleased) {
    runEmptyScene();
    int deaths = 0;
    Scene* cover = Scene::create();
    cover->addChild(Probe::create(&deaths));
    director()->pushScene(cover);
    tick();
    director()->popScene();
    // The pop is carried out here, and releasing the scene frees its probe with it.
    tick();
    EXPECT_EQ(deaths, 1);
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheGame) {
    runEmptyScene();
    // This leaves the stack empty, which the director treats as the end of the game once the next
    // frame starts.
    director()->popScene();
    tick();
    EXPECT_TRUE(director()->isEnding());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, StoppedFrameLoopRunsNothingUntilStarted) {
    Probe* probe = nullptr;
    runScene(busyScene(&probe));
    int timer = 0;
    // An interval of 0 means once per frame, so the count can be compared directly with the number
    // of ticks.
    probe->schedule([&](float) { ++timer; }, 0.0f, "t");
    director()->stopAnimation();
    // Taken after the stop, so it must still match after 30 ticks.
    const uint64_t frames = director()->getTotalFrames();
    tick(30);
    EXPECT_EQ(probe->updates, 0);
    EXPECT_EQ(timer, 0);
    EXPECT_EQ(probe->getPosition(), Vec2());
    EXPECT_EQ(director()->getTotalFrames(), frames);
    EXPECT_DOUBLE_EQ(director()->getGameTime(), 0.0);
    director()->startAnimation();
    tick(30);
    EXPECT_EQ(probe->updates, 30);
    EXPECT_EQ(timer, 30);
    // 30 frames are half a second, so half of the 60 units.
    EXPECT_NEAR(probe->getPositionX(), 30.0f, 1e-3);
}

TEST_F(DirectorTest, GameTimeAndFramesAdvanceWithTicks) {
    runEmptyScene();
    advance(2.0f);
    // 2 s at 60 frames a second.
    EXPECT_EQ(director()->getTotalFrames(), 120u);
    EXPECT_NEAR(director()->getGameTime(), 2.0, 1e-4);
}

// ---------------------------------------------------------------------------------------------
// Lifetimes

TEST_F(DirectorTest, AutoreleasedObjectNobodyKeepsIsFreedAtTheEndOfTheFrame) {
    runEmptyScene();
    int deaths = 0;
    // Only the autorelease pool refers to this one; the next has a RefPtr as well.
    Probe::create(&deaths);
    RefPtr<Probe> kept(Probe::create(&deaths));
    EXPECT_EQ(deaths, 0) << "alive for the rest of the frame";
    tick();
    EXPECT_EQ(deaths, 1);
    // The pool has given up its reference, and the RefPtr's is the one left.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
}

TEST_F(DirectorTest, AutoreleasePassRunsEvenWhileTheLoopIsStopped) {
    runEmptyScene();
    director()->stopAnimation();
    int deaths = 0;
    Probe::create(&deaths);
    // Freeing must not depend on the frame loop running, or objects would pile up for as long as
    // it is stopped.
    tick();
    EXPECT_EQ(deaths, 1);
}

// A node whose init always fails, to exercise the factory's failure path.
class FailingInit : public Node {
public:
    static FailingInit* create(int* deaths) { return createAutoreleased<FailingInit>(deaths); }
    using Node::init;
    // Stores the counter before failing, because the destructor writes through it without a null
    // check.
    bool init(int* deaths) {
        deaths_ = deaths;
        return false;
    }
    ~FailingInit() override { ++*deaths_; }

private:
    int* deaths_ = nullptr;
};

TEST_F(DirectorTest, FactoryReturnsNullAndFreesTheObjectWhenInitFails) {
    int deaths = 0;
    EXPECT_EQ(FailingInit::create(&deaths), nullptr);
    EXPECT_EQ(deaths, 1);
    // The failed object must not be left in the pool either, which would release it a second time
    // later.
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 0u);
}

TEST_F(DirectorTest, ActionsRunInALayersInitStartWhenItsSceneEnters) {
    runEmptyScene();
    class Intro : public Layer {
    public:
        static Intro* create() { return createAutoreleased<Intro>(); }
        bool init() override {
            Layer::init();
            // Started while the layer is not yet in a running scene, so the action has to wait.
            runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { done = true; })));
            return true;
        }
        bool done = false;
    };
    // Needed because the scene sits unused for 60 ticks, and each ends with an autorelease pass
    // that would free it.
    RefPtr<Scene> next(Scene::create());
    Intro* intro = Intro::create();
    next->addChild(intro);
    tick(60);  // built, not yet shown
    EXPECT_FALSE(intro->done);
    director()->replaceScene(next.get());
    // 29 frames are about 0.483 s, just under the 0.5 s delay. The next makes 30, so the frame
    // that swaps the scene counts as the action's first.
    tick(29);
    EXPECT_FALSE(intro->done);
    tick();
    EXPECT_TRUE(intro->done);
}

TEST_F(DirectorTest, ResetDropsEverything) {
    Probe* probe = nullptr;
    runScene(busyScene(&probe));
    director()->pushScene(Scene::create());
    // Input and time scale are moved off their defaults so the checks can tell a real reset from
    // values that were never touched.
    director()->getEventDispatcher()->setEnabled(false);
    director()->getScheduler()->setTimeScale(3.0f);
    director()->reset();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getSceneCount(), 0u);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(director()->getEventDispatcher()->listenerCount(), 0u);
    EXPECT_FLOAT_EQ(director()->getScheduler()->getTimeScale(), 1.0f);
    tick();  // nothing left over to run
}

TEST_F(DirectorTest, ScreenCaptureWithoutARendererTellsItsCallerItFailed) {
    // The share button waits for this answer: a capture that cannot be made must still be answered.
    director()->setRenderer(nullptr);
    runEmptyScene();
    LogCapture logs;
    // Collects every call, so a missing answer and a repeated one both show up in the size.
    std::vector<std::pair<bool, std::string>> answers;
    director()->captureScreen([&](bool ok, const std::string& path) { answers.emplace_back(ok, path); },
                              "Saved_Image.png");
    EXPECT_TRUE(answers.empty()) << "answered on the next frame, not from inside the request";
    tick();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].first);
    EXPECT_EQ(answers[0].second, "Saved_Image.png");
    EXPECT_TRUE(logs.contains("Saved_Image.png"));
    // Another frame, to check that the request was dropped after its answer and is not reported
    // twice.
    tick();
    EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
