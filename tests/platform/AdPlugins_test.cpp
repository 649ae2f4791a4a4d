/*
 * Tests the AdMob and Unity Ads plug-ins on a virtual clock, from loading a placement through
 * showing it to the events its listener hears. Both plug-ins report to one recording listener, so
 * a test compares a single ordered list of strings. Calls such as show change the plug-in's state
 * at once, while listener events arrive on later frames, which is why tests step frames before
 * they read the list. An ad is ended by a tap on its close button, by a driver event or by a
 * script set before show.
 */
#include <gtest/gtest.h>

#include "engine/support/Frames.h"

#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Scene.h"
#include "platform/ads/AdDriverEvents.h"
#include "platform/ads/AdMobPlugin.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/UnityAdsPlugin.h"

using namespace platform::ads;
using Events = std::vector<std::string>;

namespace {

// One object serves both interfaces, so events from either plug-in land in the same list in the
// order they arrive. Error texts and reward amounts are dropped; the tests compare just the kind
// of event and the placement.
struct RecordingListener : AdMobListener, UnityAdsListener {
    Events events;
    void adViewDidReceiveAd(const std::string& n) override { events.push_back("receive " + n); }
    void adViewDidFailToReceiveAdWithError(const std::string& n, const std::string&) override {
        events.push_back("fail " + n);
    }
    void adViewWillPresentScreen(const std::string& n) override { events.push_back("present " + n); }
    void adViewDidDismissScreen(const std::string& n) override { events.push_back("didDismiss " + n); }
    void adViewWillDismissScreen(const std::string& n) override { events.push_back("willDismiss " + n); }
    void adViewWillLeaveApplication(const std::string& n) override { events.push_back("leave " + n); }
    void reward(const std::string& n, const std::string&, double) override { events.push_back("reward " + n); }

    void unityAdsClick(const std::string& p) override { events.push_back("click " + p); }
    // Left out of the list on purpose, so that state changes do not have to appear in the expected
    // sequences.
    void unityAdsPlacementStateChanged(const std::string&, UnityAdsPlacementState, UnityAdsPlacementState) override {}
    void unityAdsReady(const std::string& p) override { events.push_back("ready " + p); }
    void unityAdsError(int, const std::string&) override { events.push_back("error"); }
    void unityAdsStart(const std::string& p) override { events.push_back("start " + p); }
    void unityAdsFinish(const std::string& p, UnityAdsFinishState s) override {
        // The finish state is used as an index, so the enum's values must stay 0 for error, 1 for
        // skipped and 2 for completed; a further state needs a name here.
        const char* names[] = {"error", "skipped", "completed"};
        events.push_back("finish " + p + " " + names[static_cast<int>(s)]);
    }
};

class AdPlugins : public ::testing::Test {
protected:
    // The plug-ins are singletons that outlive a test, so they are reset before they are given
    // this fixture's listener. applyPendingScene makes the new scene the running one without
    // stepping a frame, so that an ad has a scene to attach to from the start.
    void SetUp() override {
        engine::Clock::getInstance().useVirtual(1'700'000'000'000);
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        engine::Director::getInstance()->applyPendingScene();
        AdMobPlugin::getInstance().reset();
        UnityAdsPlugin::getInstance().reset();
        AdMobPlugin::getInstance().setListener(&listener);
        UnityAdsPlugin::getInstance().setListener(&listener);
    }
    void TearDown() override {
        AdMobPlugin::getInstance().reset();
        UnityAdsPlugin::getInstance().reset();
        engine::Director::getInstance()->reset();
        // The virtual clock is shared by the whole process, so later tests would keep running on
        // it if it were not switched back.
        engine::Clock::getInstance().useSystem();
    }
    static void frames(int n) { testsupport::frames(n); }
    static engine::Node* sceneChild(const std::string& name) {
        return engine::Director::getInstance()->getRunningScene()->getChildByName(name);
    }
    static void tap(const engine::Vec2& world) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchTouch(engine::TouchPhase::Began, 0, world, world);
        dispatcher->dispatchTouch(engine::TouchPhase::Ended, 0, world, world);
    }
    // Without an ad screen this records a failure and returns the centre of a default Rect, so the
    // test carries on instead of crashing on a null pointer. EXPECT is needed here because ASSERT
    // works just in functions that return void.
    static engine::Vec2 closeButtonCentre() {
        auto* screen = dynamic_cast<AdScreenNode*>(sceneChild("AdScreen"));
        EXPECT_NE(screen, nullptr);
        const engine::Rect box = screen ? screen->getCloseButtonWorldBox() : engine::Rect();
        return {box.getMidX(), box.getMidY()};
    }
    // Looks at the direct children of the ad screen and wants the whole string to match. No ad
    // screen counts as not showing the text.
    static bool screenShowsText(const std::string& text) {
        engine::Node* screen = sceneChild("AdScreen");
        if (!screen) return false;
        for (engine::Node* child : screen->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            if (label && label->getString() == text) return true;
        }
        return false;
    }
    RecordingListener listener;
};

}  // namespace

TEST_F(AdPlugins, AdMobPlacementIsReadyOnALaterFrameOrFails) {
    AdMobPlugin& admob = AdMobPlugin::getInstance();
    admob.init();
    // The outcome is chosen before cache is called, since that call starts the load. The results
    // then arrive in the order in which the placements were cached.
    admob.setLoadSucceeds("gameover", false);
    admob.cache("rewarded");
    admob.cache("gameover");
    EXPECT_FALSE(admob.isAvailable("rewarded"));
    frames(3);
    EXPECT_TRUE(admob.isAvailable("rewarded"));
    EXPECT_FALSE(admob.isAvailable("gameover"));
    EXPECT_EQ(listener.events, (Events{"receive rewarded", "fail gameover"}));
}

TEST_F(AdPlugins, AdMobRewardedVideoWatchedToTheEnd) {
    AdMobPlugin& admob = AdMobPlugin::getInstance();
    admob.init();
    // setReady makes the placement available without a load, so no "receive" entry precedes
    // "present" in the list below.
    admob.setReady("rewarded", true);
    admob.show("rewarded");
    EXPECT_TRUE(admob.isShowing());
    // Showing uses up the loaded ad, so the placement is unavailable again as soon as show
    // returns.
    EXPECT_FALSE(admob.isAvailable("rewarded"));
    ASSERT_NE(sceneChild("AdScreen"), nullptr);
    EXPECT_EQ(sceneChild("AdScreen")->getLocalZOrder(), kAdOverlayZOrder);
    frames(1);
    EXPECT_EQ(listener.events, Events{"present rewarded"});

    // The return value tells whether a plug-in took the event. The ad is closing after the first
    // one, so a second must not earn another reward.
    EXPECT_TRUE(handleAdDriverEvent("reward-earned", ""));
    EXPECT_FALSE(handleAdDriverEvent("reward-earned", ""));  // already closing
    // Reward, willDismiss and didDismiss are three events, and the three frames let them all
    // arrive.
    frames(3);
    EXPECT_EQ(listener.events,
              (Events{"present rewarded", "reward rewarded", "willDismiss rewarded", "didDismiss rewarded"}));
    EXPECT_FALSE(admob.isShowing());
    EXPECT_EQ(sceneChild("AdScreen"), nullptr);
    frames(2);
    EXPECT_TRUE(admob.isAvailable("rewarded"));  // the plug-in loads the next one by itself
}

TEST_F(AdPlugins, AdMobCloseButtonBeforeAndAfterTheCountdown) {
    AdMobPlugin& admob = AdMobPlugin::getInstance();
    admob.init();
    admob.setRewardCountdown(2.0f);
    admob.setReady("rewarded", true);

    admob.show("rewarded");
    frames(30);
    // Still inside the countdown, so closing now must dismiss the ad without a reward.
    EXPECT_TRUE(screenShowsText("Reward in 2 s"));
    tap(closeButtonCentre());
    frames(2);
    EXPECT_EQ(listener.events, (Events{"present rewarded", "willDismiss rewarded", "didDismiss rewarded"}));

    listener.events.clear();
    // The first show used up the ad, so the placement is made ready again for the second half.
    admob.setReady("rewarded", true);
    admob.show("rewarded");
    frames(150);
    // The countdown has run out, and the same tap on the close button now gives the reward before
    // the two dismiss events.
    EXPECT_TRUE(screenShowsText("Tap X to close"));
    tap(closeButtonCentre());
    frames(3);
    EXPECT_EQ(listener.events,
              (Events{"present rewarded", "reward rewarded", "willDismiss rewarded", "didDismiss rewarded"}));
}

TEST_F(AdPlugins, AdMobScriptedEventsArriveOnePerFrameInTheirOrder) {
    AdMobPlugin& admob = AdMobPlugin::getInstance();
    admob.init();
    admob.setReady("rewarded", true);
    // The script replaces the usual sequence: no "present" is added, and the reward comes after
    // willDismiss because the script lists it there. The ad counts as showing until didDismiss has
    // been delivered.
    admob.scriptShow("rewarded", {AdMobEvent::WillDismissScreen, AdMobEvent::Reward, AdMobEvent::DidDismissScreen});
    admob.show("rewarded");
    frames(1);
    EXPECT_EQ(listener.events, Events{"willDismiss rewarded"});
    frames(1);
    EXPECT_EQ(listener.events.size(), 2u);
    frames(1);
    EXPECT_EQ(listener.events, (Events{"willDismiss rewarded", "reward rewarded", "didDismiss rewarded"}));
    EXPECT_FALSE(admob.isShowing());
}

TEST_F(AdPlugins, AdMobShowOfAPlacementThatIsNotReadyDoesNothing) {
    AdMobPlugin& admob = AdMobPlugin::getInstance();
    admob.init();
    admob.show("gameover");
    admob.show("nowhere");
    frames(3);
    EXPECT_FALSE(admob.isShowing());
    EXPECT_TRUE(listener.events.empty());
    // A refused show must not be counted either.
    EXPECT_EQ(admob.showCount("gameover"), 0);
}

TEST_F(AdPlugins, AdMobBannerStripHasItsHeight) {
    AdMobPlugin& admob = AdMobPlugin::getInstance();
    // A design width of 640 on a 1080 pixel wide window gives 1.6875 pixels per unit, so a 150
    // pixel banner is about 88.9 units high.
    engine::Director::getInstance()->getOpenGLView()->setFrameSize(1080, 1920);
    engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(640, 1136,
                                                                              engine::ResolutionPolicy::FIXED_WIDTH);
    admob.init();
    admob.setBannerHeight(150);
    admob.setReady("home", true);
    EXPECT_EQ(admob.getCurrentHeight(""), 0);
    admob.show("home");
    // This height is in window pixels, as it was set, and is already reported before a frame has
    // run.
    EXPECT_EQ(admob.getCurrentHeight(""), 150);
    engine::Node* banner = sceneChild("AdBanner");
    ASSERT_NE(banner, nullptr);
    frames(1);
    // 150 window pixels at 1080 / 640 pixels per design unit.
    EXPECT_NEAR(banner->getWorldBoundingBox().size.height, 150 * 640.0f / 1080, 0.5f);

    // The banner keeps its height on the window while the scene under it is shrunk.
    engine::Director::getInstance()->getRunningScene()->setScaleY(0.9f);
    frames(1);
    EXPECT_NEAR(banner->getWorldBoundingBox().size.height, 150 * 640.0f / 1080, 0.5f);
    admob.hide("home");
    EXPECT_EQ(sceneChild("AdBanner"), nullptr);
    EXPECT_EQ(admob.getCurrentHeight(""), 0);
}

TEST_F(AdPlugins, UnityPlacementsLoadAfterInitAndFinishWithAState) {
    UnityAdsPlugin& unity = UnityAdsPlugin::getInstance();
    // Set before init, because init itself starts loading the placements; no cache call is needed
    // as it is for AdMob.
    unity.setLoadSucceeds("video", false);
    unity.init();
    EXPECT_FALSE(unity.isReady("rewardedVideo"));
    frames(3);
    EXPECT_TRUE(unity.isReady("rewardedVideo"));
    EXPECT_FALSE(unity.isReady("video"));
    // Drops what loading reported, so that the list below holds the show alone.
    listener.events.clear();

    unity.show("rewardedVideo");
    frames(1);
    // A failed reward ends the ad as skipped, not as an error.
    EXPECT_TRUE(handleAdDriverEvent("reward-failed", ""));
    frames(1);
    EXPECT_EQ(listener.events, (Events{"start rewardedVideo", "finish rewardedVideo skipped"}));
    EXPECT_FALSE(unity.isShowing());
    EXPECT_FALSE(handleAdDriverEvent("reward-failed", ""));  // nothing on screen: the host's turn
}

TEST_F(AdPlugins, UnityScriptedFinishStates) {
    UnityAdsPlugin& unity = UnityAdsPlugin::getInstance();
    unity.init();
    frames(3);
    listener.events.clear();
    // The error state comes from a script here. One frame for each of the two events is enough,
    // and the finish also takes the ad screen down.
    unity.scriptShow("rewardedVideo", {UnityAdsEvent::start(), UnityAdsEvent::finish(UnityAdsFinishState::Error)});
    unity.show("rewardedVideo");
    frames(2);
    EXPECT_EQ(listener.events, (Events{"start rewardedVideo", "finish rewardedVideo error"}));
    EXPECT_EQ(sceneChild("AdScreen"), nullptr);
}

TEST_F(AdPlugins, DriverEventsGoToWhicheverPluginShows) {
    AdMobPlugin& admob = AdMobPlugin::getInstance();
    UnityAdsPlugin& unity = UnityAdsPlugin::getInstance();
    admob.init();
    unity.init();
    frames(3);
    listener.events.clear();
    // With no ad on screen neither plug-in takes a driver event, so both calls return false.
    EXPECT_FALSE(handleAdDriverEvent("interstitial-closed", ""));
    EXPECT_FALSE(handleAdDriverEvent("banner-height", "100"));

    unity.show("video");
    // The event comes before any frame has run, yet "start" is still delivered ahead of "finish".
    // Closing counts as completed for Unity.
    EXPECT_TRUE(handleAdDriverEvent("interstitial-closed", ""));
    frames(2);
    EXPECT_EQ(listener.events, (Events{"start video", "finish video completed"}));
    frames(1);  // the video loads again

    listener.events.clear();
    admob.setReady("gameover", true);
    admob.show("gameover");
    // The same driver event now reaches AdMob, where it closes the ad without a reward. AdMob
    // needs three frames for its three events, Unity two for its two.
    EXPECT_TRUE(handleAdDriverEvent("interstitial-closed", ""));
    frames(3);
    EXPECT_EQ(listener.events, (Events{"present gameover", "willDismiss gameover", "didDismiss gameover"}));
}
