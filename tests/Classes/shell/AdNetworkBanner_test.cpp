/*
 * Checks how a banner squeezes the running scene and how the banner chain moves from network to
 * network. Banner heights arrive as host driver events and turn into a ratio that is stored at
 * once, while the scene's vertical scale follows over about a second. Each failedToLoadBanner from
 * the host moves the chain on through bannerAdSequence, with bannerAdIndex as its position.
 * AdMob's banner takes precedence: while it is up, host events neither change the ratio nor bring
 * the scene back. Reports take effect in a later frame, so the tests run frames before they look.
 */
#include "Classes/support/AdNetworkTestSupport.h"

using namespace adtest;
using Calls = std::vector<std::string>;

namespace {
class AdBannerTest : public AdTest {
protected:
    // The launch stores the unshrunk view.
    AdNetwork* bannerService() {
        // Has to be stored before the service is created, so that it starts from the full-scale
        // ratio 1.0.
        store().setFloatForKey("AdScaleRatio", 1.0f);
        store().flush();
        return service();
    }
    // The default of -1 lies outside the range of ratios, so a value that was never stored cannot
    // pass for a real one.
    static float storedRatio() { return store().getFloatForKey("AdScaleRatio", -1); }
    // AdMob is first in the default banner list, so one host failure is enough to reach it. Height
    // and readiness must be set before that failure is sent, because the chain asks for them when
    // it gets there.
    void showAdMobBanner(int heightPixels) {
        admob().setBannerHeight(heightPixels);
        admob().setReady(AdNetwork::kAdMobBanner, true);
        host().sendNative("failedToLoadBanner");
        frames(1);
    }
};
}  // namespace

// The ratio is the share of the screen left above the banner: 1 - 100 / 1920 = 0.9479167. After
// the first 31 frames the scale is still on its way, and after 66 it has arrived. The width is not
// scaled.
TEST_F(AdBannerTest, HostBannerShrinksTheSceneOverOneSecond) {
    bannerService();
    platform::host::handleDriverEvent("banner-height", "100");
    frames(1);
    EXPECT_NEAR(storedRatio(), 0.9479167f, 1e-5);
    frames(30);
    EXPECT_GT(runningScene()->getScaleY(), 0.95f);
    EXPECT_LT(runningScene()->getScaleY(), 1.0f);
    frames(35);
    EXPECT_NEAR(runningScene()->getScaleY(), 0.9479167f, 1e-4);
    EXPECT_FLOAT_EQ(runningScene()->getScaleX(), 1.0f);

    // The same report again changes nothing.
    platform::host::handleDriverEvent("banner-height", "100");
    frames(1);
    // A repeated height starts no second scaling action on the scene.
    EXPECT_EQ(runningScene()->getNumberOfRunningActions(), 0u);
}

// Unclamped, 1920 would give a ratio of 0 and 4000 a negative one, 1 - 4000 / 1920 = -1.083, which
// would collapse or flip the scene.
TEST_F(AdBannerTest, BannerAsHighAsTheScreenIsClamped) {
    bannerService();
    for (const char* height : {"1920", "4000"}) {
        platform::host::handleDriverEvent("banner-height", height);
        frames(70);
        EXPECT_FLOAT_EQ(storedRatio(), kMinBannerRatio) << height;
        EXPECT_NEAR(runningScene()->getScaleY(), kMinBannerRatio, 1e-4) << height;
    }
}

TEST_F(AdBannerTest, AdMobBannerUnloadsTheHostBannersAndOutranksThem) {
    AdNetwork* ads = bannerService();
    showAdMobBanner(192);
    EXPECT_EQ(ads->bannerState, 1);
    EXPECT_TRUE(admob().isBannerShown());
    EXPECT_EQ(host().callLog(), (Calls{"startAppBannerUnLoad", "appLovinBannerUnLoad"}));
    // 192 of 1920 pixels is a tenth of the height, hence 0.9. The host's 100 pixels further down
    // would give 0.948 if they were taken.
    EXPECT_FLOAT_EQ(storedRatio(), 0.9f);
    frames(70);
    EXPECT_NEAR(runningScene()->getScaleY(), 0.9f, 1e-4);

    // A host banner reported while AdMob's is up: no rescale, the host banners go.
    host().clearCallLog();
    platform::host::handleDriverEvent("banner-height", "100");
    frames(1);
    EXPECT_FLOAT_EQ(storedRatio(), 0.9f);
    EXPECT_EQ(host().callLog(), (Calls{"startAppBannerUnLoad", "appLovinBannerUnLoad"}));

    // The host's banner going away leaves the ratio of the AdMob banner still on screen.
    platform::host::handleDriverEvent("banner-removed", "");
    frames(70);
    EXPECT_FLOAT_EQ(storedRatio(), 0.9f);
    EXPECT_NEAR(runningScene()->getScaleY(), 0.9f, 1e-4);
}

TEST_F(AdBannerTest, HostBannerRemovedGoesBackToFullScale) {
    bannerService();
    platform::host::handleDriverEvent("banner-height", "100");
    frames(70);
    platform::host::handleDriverEvent("banner-removed", "");
    frames(70);
    EXPECT_FLOAT_EQ(storedRatio(), 1.0f);
    EXPECT_FLOAT_EQ(runningScene()->getScaleY(), 1.0f);
}

// The stored ratio decides, not the scale the scene has: at 1.0 there is nothing to undo, so the
// odd 0.8 survives.
TEST_F(AdBannerTest, BannerRemovedWithAStoredFullScaleDoesNothing) {
    bannerService();
    runningScene()->setScaleY(0.8f);  // whatever the scene shows, nothing touches it
    platform::host::handleDriverEvent("banner-removed", "");
    frames(70);
    EXPECT_FLOAT_EQ(runningScene()->getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(storedRatio(), 1.0f);
}

TEST_F(AdBannerTest, ChainTriesEachEntryOnceAndExtraFailuresDoNothing) {
    AdNetwork* ads = bannerService();
    // AdMob's banner is not ready: it is asked to load and the chain waits for the next failure.
    host().sendNative("failedToLoadBanner");
    frames(1);
    EXPECT_EQ(admob().cacheCount(AdNetwork::kAdMobBanner), 1);
    EXPECT_TRUE(host().callLog().empty());
    // Six failures meet a list of three. The first went to AdMob, the next two reach FACEBOOK and
    // APPLOVIN, and the last three find the index already at the end.
    for (int i = 0; i < 5; ++i) {
        host().sendNative("failedToLoadBanner");
        frames(1);
    }
    EXPECT_EQ(host().callLog(), (Calls{"facebookBannerLoad", "appLovinBannerLoad"}));
    EXPECT_EQ(ads->bannerAdIndex, 3u);
}

// One failure is enough to walk the whole list: UNITY and the unknown name lead to no host call,
// the missing KIDOZ method is logged and passed over, and STARTAPP takes the request. The index
// then stands at 4, one past the entry in use.
TEST_F(AdBannerTest, BannerEntriesThatCannotShowArePassedOver) {
    AdNetwork* ads = bannerService();
    bannerAdSequence = {"UNITY", "nobody", "KIDOZ", "STARTAPP"};
    host().setMethodMissing("KidozBannerLoad", true);
    host().sendNative("failedToLoadBanner");
    frames(1);
    EXPECT_EQ(host().callLog(), (Calls{"KidozBannerLoad (missing)", "startAppBannerLoad"}));
    EXPECT_EQ(ads->bannerAdIndex, 4u);
}

TEST_F(AdBannerTest, UnusableBannerHeightIsIgnored) {
    bannerService();
    // Set after the service exists, so the height 100 meets a screen height of 0 and no ratio can
    // be worked out from it. The stored 1.0 has to stay.
    CurscreenSize = engine::Size(0, 0);  // before the launch measured the window
    AdNetwork::getInstance()->resetviewscale(100);
    frames(70);
    EXPECT_FLOAT_EQ(storedRatio(), 1.0f);
    EXPECT_FLOAT_EQ(runningScene()->getScaleY(), 1.0f);
}
