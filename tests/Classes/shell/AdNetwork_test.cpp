#include "Classes/support/AdNetworkTestSupport.h"

#include "engine/base/Log.h"

using namespace adtest;
using Calls = std::vector<std::string>;

namespace {
class AdNetworkTest : public AdTest {};

// The lists are globals the service reads on each request, so a test sets them after service(),
// whose start-up fills them from the store or the defaults.
void setSequence(std::vector<std::string>& sequence, std::vector<std::string> names) { sequence = std::move(names); }
}  // namespace

// ---- Start-up ---------------------------------------------------------------------------------------

TEST_F(AdNetworkTest, FreshInstallStoresTheDefaultListsAndSpacing) {
    service();
    EXPECT_EQ(store().getIntegerForKey("intertialAdSequence_counter"), 4);
    EXPECT_EQ(store().getIntegerForKey("rewardAdSequence_counter"), 4);
    EXPECT_EQ(store().getIntegerForKey("bannerAdSequence_counter"), 3);
    // Names are stored from number 1 up to the counter, so _2 is the second entry of the default
    // order ADMOB, FACEBOOK, UNITY, APPLOVIN.
    EXPECT_EQ(store().getStringForKey("intertialAdSequence_2"), "FACEBOOK");
    EXPECT_EQ(store().getStringForKey("bannerAdSequence_3"), "APPLOVIN");
    EXPECT_EQ(store().getIntegerForKey("AD_SHOW_COUNTER"), 25);
    EXPECT_EQ(AD_SHOW_COUNTER, 25);
    EXPECT_TRUE(admob().isInitialised());
    EXPECT_TRUE(unity().isInitialised());
    EXPECT_TRUE(platform::push::PushPlugin::getInstance().isInitialised());
    // Start-up already asks AdMob to load one interstitial and one rewarded video, so that a later
    // request can find them ready.
    EXPECT_EQ(admob().cacheCount(AdNetwork::kAdMobInterstitial), 1);
    EXPECT_EQ(admob().cacheCount(AdNetwork::kAdMobRewarded), 1);
}

TEST_F(AdNetworkTest, StoredListsAndSpacingAreReadBackAfterARestart) {
    store().setIntegerForKey("AD_SHOW_COUNTER", 40);
    store().setIntegerForKey("rewardAdSequence_counter", 2);
    store().setStringForKey("rewardAdSequence_1", "UNITY");
    store().setStringForKey("rewardAdSequence_2", "KIDOZ");
    store().setIntegerForKey("bannerAdSequence_counter", 1000000);  // damaged: no list is that long
    store().flush();
    service();
    EXPECT_EQ(AD_SHOW_COUNTER, 40);
    EXPECT_EQ(rewardAdSequence, (std::vector<std::string>{"UNITY", "KIDOZ"}));
    // No interstitial list was stored here, so this one falls back to its four defaults while the
    // reward list next to it is read back.
    EXPECT_EQ(intertialAdSequence.size(), 4u);
    // The stored count is cut to the limit. Entries without a stored name still take up a place,
    // and the walk passes over such unknown names later.
    EXPECT_EQ(bannerAdSequence.size(), kMaxAdSequenceLength);
}

// ---- Interstitials ----------------------------------------------------------------------------------

TEST_F(AdNetworkTest, InterstitialSpacingAfterLaunchAt124And125Seconds) {
    AdNetwork* ads = service();
    // The boundary is inclusive: with the spacing of 25 the request at 124 is held back and the
    // one at 125 goes through. A request held back asks no network at all.
    advanceTo(124);
    CommanBridge::getInstance()->showFullAd();
    EXPECT_TRUE(host().callLog().empty());

    advanceTo(125);
    CommanBridge::getInstance()->showFullAd();
    // Default order: AdMob (not ready), the host's FACEBOOK, Unity (not ready), AppLovin.
    EXPECT_EQ(host().callLog(), (Calls{"showFBInterstitialAds", "showApplovinFullAd"}));
    EXPECT_EQ(ads->fullAdShowing(), AdNetworkId::None);
    // Nobody showed anything, but all four entries were tried, so the index stands at the end of
    // the list.
    EXPECT_EQ(ads->fullAdIndex, 4u);
}

TEST_F(AdNetworkTest, HostInterstitialThenNoAnotherForTheNextSpacing) {
    AdNetwork* ads = service();
    host().setBoolAnswer("showApplovinFullAd", true);
    advanceTo(200);
    ads->showFullAd();
    EXPECT_EQ(ads->fullAdShowing(), AdNetworkId::AppLovin);
    // The reference time is set when the ad appears and set again when it closes.
    EXPECT_EQ(ads->lastFullAdTime, engine::Clock::getInstance().nowSeconds());

    advanceTo(260);
    host().sendNative("whenCloseFullAd");
    frames(1);
    EXPECT_EQ(ads->fullAdShowing(), AdNetworkId::None);
    host().clearCallLog();

    // The close at 260 is the reference, so 260 + 25 = 285 is the first second at which the host
    // is asked again. Counted from the showing at 200, 284 would already be allowed.
    advanceTo(284);
    ads->showFullAd();
    EXPECT_TRUE(host().callLog().empty());
    advanceTo(285);
    ads->showFullAd();
    EXPECT_FALSE(host().callLog().empty());
}

TEST_F(AdNetworkTest, AdMobInterstitialMutesUntilItCloses) {
    AdNetwork* ads = service();
    admob().setReady(AdNetwork::kAdMobInterstitial, true);
    advanceTo(300);
    ads->showFullAd();
    EXPECT_EQ(admob().showCount(AdNetwork::kAdMobInterstitial), 1);
    EXPECT_EQ(musicVolume(), 0.0f);
    EXPECT_TRUE(host().callLog().empty());  // the first network took it
    frames(1);
    // The event is only queued here; the frames that follow carry the close to the service, which
    // then turns the music up again and renews the reference time.
    platform::host::handleDriverEvent("interstitial-closed", "");
    frames(3);
    EXPECT_EQ(ads->fullAdShowing(), AdNetworkId::None);
    EXPECT_FLOAT_EQ(musicVolume(), bg_sound_volume);
    EXPECT_EQ(ads->lastFullAdTime, engine::Clock::getInstance().nowSeconds());
}

// A name that fits no network counts as an entry that cannot show, so the walk goes on to KIDOZ.
TEST_F(AdNetworkTest, UnknownNamesArePassedOverInsteadOfEndingTheRequest) {
    AdNetwork* ads = service();
    setSequence(intertialAdSequence, {"ad_name Not Set", "KIDOZ"});
    advanceTo(300);
    ads->showFullAd();
    EXPECT_EQ(host().callLog(), Calls{"showKidozFullAd"});
}

TEST_F(AdNetworkTest, MissingHostMethodPassesTheRequestOn) {
    AdNetwork* ads = service();
    // A host method that does not exist is treated like one that answers false: FACEBOOK is passed
    // over and APPLOVIN gets its turn.
    host().setMethodMissing("showFBInterstitialAds", true);
    host().setBoolAnswer("showApplovinFullAd", true);
    advanceTo(300);
    ads->showFullAd();
    EXPECT_EQ(ads->fullAdShowing(), AdNetworkId::AppLovin);
}

TEST_F(AdNetworkTest, UnityInterstitialMutesUntilItsVideoEnds) {
    AdNetwork* ads = service();
    engine::LogCapture log;
    // A finish for the interstitial placement with nothing on screen is no close.
    const int64_t referenceBefore = ads->lastFullAdTime;
    ads->unityAdsFinish(AdNetwork::kUnityInterstitial, platform::ads::UnityAdsFinishState::Completed);
    EXPECT_EQ(ads->lastFullAdTime, referenceBefore);
    EXPECT_TRUE(log.contains("Unity Ads video finished while none was on screen"));

    // Default order: AdMob (not ready), the host's FACEBOOK (nothing to show), then Unity.
    unity().setReady(AdNetwork::kUnityInterstitial, true);
    advanceTo(300);
    ads->showFullAd();
    EXPECT_EQ(ads->fullAdShowing(), AdNetworkId::Unity);
    EXPECT_EQ(unity().showCount(AdNetwork::kUnityInterstitial), 1);
    EXPECT_EQ(host().callLog(), Calls{"showFBInterstitialAds"});  // AppLovin is never asked
    EXPECT_EQ(musicVolume(), 0.0f);
    EXPECT_EQ(ads->lastFullAdTime, engine::Clock::getInstance().nowSeconds());

    advanceTo(330);
    // ASSERT, because without a video on screen to finish, the checks after it would mean nothing.
    ASSERT_TRUE(unity().finishShowing(platform::ads::UnityAdsFinishState::Completed));
    frames(2);
    EXPECT_EQ(ads->fullAdShowing(), AdNetworkId::None);
    EXPECT_FLOAT_EQ(musicVolume(), bg_sound_volume);
    EXPECT_EQ(ads->lastFullAdTime, engine::Clock::getInstance().nowSeconds());

    // The spacing counts from the close, not from the start of the video.
    unity().setReady(AdNetwork::kUnityInterstitial, true);
    // Unity is ready again, so only the spacing can hold this request back. From the close at 330
    // the limit is 355; from the start at 300 it would have been 325, and 354 would have passed.
    advanceTo(354);
    ads->showFullAd();
    EXPECT_EQ(unity().showCount(AdNetwork::kUnityInterstitial), 1);
    advanceTo(355);
    ads->showFullAd();
    EXPECT_EQ(unity().showCount(AdNetwork::kUnityInterstitial), 2);
}

// A request that shows nothing must not use up the spacing, or a player would wait another 25
// seconds for an ad that never appeared.
TEST_F(AdNetworkTest, ExhaustedInterstitialListKeepsTheSpacingReference) {
    AdNetwork* ads = service();
    const int64_t reference = ads->lastFullAdTime;
    advanceTo(300);
    ads->showFullAd();
    EXPECT_EQ(ads->fullAdShowing(), AdNetworkId::None);
    EXPECT_EQ(ads->lastFullAdTime, reference);
    // Nothing was shown, so a request one second later is not held back and starts at the top.
    host().clearCallLog();
    advanceTo(301);
    ads->showFullAd();
    EXPECT_EQ(host().callLog(), (Calls{"showFBInterstitialAds", "showApplovinFullAd"}));
}

// ---- Rewarded videos --------------------------------------------------------------------------------

TEST_F(AdNetworkTest, EveryNetworkUnavailableFailsWithinTheCall) {
    AdNetwork* ads = service();
    // Muted beforehand, so the volume check below shows that the failure itself turns the music
    // back on.
    CommanBridge::getInstance()->volumeOff();
    ads->showRewardAd();
    EXPECT_EQ(ads->rewardAdResult, 2);
    EXPECT_FLOAT_EQ(musicVolume(), bg_sound_volume);
    const auto boxes = engine::recentMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "No Ads To Display");
    EXPECT_EQ(boxes[0].text, "Please Try After Sometime");
    // Only the host's networks appear in this log. AdMob and Unity are in the list as well but are
    // not ready, so they are passed over without a host call.
    EXPECT_EQ(host().callLog(), (Calls{"showFacebookRewardAd", "showApplovinRewardAd"}));
}

// With no entries the walk is over before it begins. It ends like an exhausted list, with result 2
// and one message box, instead of leaving the caller waiting on 0.
TEST_F(AdNetworkTest, EmptyRewardListFailsAtOnce) {
    AdNetwork* ads = service();
    rewardAdSequence.clear();
    ads->showRewardAd();
    EXPECT_EQ(ads->rewardAdResult, 2);
    EXPECT_EQ(engine::recentMessageBoxes().size(), 1u);
}

// Closing AdMob's video early is the player's choice, so it ends the request with result 2. The
// message box belongs to the case where no network had a video, and none appears here.
TEST_F(AdNetworkTest, AdMobRewardedClosedBeforeTheReward) {
    AdNetwork* ads = service();
    admob().setReady(AdNetwork::kAdMobRewarded, true);
    ads->showRewardAd();
    EXPECT_EQ(ads->rewardAdResult, 0);
    EXPECT_EQ(musicVolume(), 0.0f);
    frames(1);
    platform::host::handleDriverEvent("reward-failed", "");
    frames(3);
    EXPECT_EQ(ads->rewardAdResult, 2);
    EXPECT_FLOAT_EQ(musicVolume(), bg_sound_volume);
    EXPECT_TRUE(engine::recentMessageBoxes().empty());
}

TEST_F(AdNetworkTest, AdMobRewardedWatchedStaysEarnedThroughItsCloseEvents) {
    AdNetwork* ads = service();
    admob().setReady(AdNetwork::kAdMobRewarded, true);
    ads->showRewardAd();
    frames(1);
    platform::host::handleDriverEvent("reward-earned", "");
    frames(1);
    EXPECT_EQ(ads->rewardAdResult, 1);
    // The screen acts on the reward at once; the close events that follow must not undo it.
    ads->rewardAdResult = -1;
    frames(3);
    EXPECT_EQ(ads->rewardAdResult, -1);
    EXPECT_FLOAT_EQ(musicVolume(), bg_sound_volume);
}

// Completed earns the reward and Skipped ends the request with 2. Error passes it on to KIDOZ,
// whose host method answers false here, so that case ends with 2 too, but only after the next
// network was asked.
TEST_F(AdNetworkTest, UnityRewardedByFinishState) {
    const struct {
        platform::ads::UnityAdsFinishState state;
        int result;
        bool nextNetworkAsked;
    } cases[] = {
        {platform::ads::UnityAdsFinishState::Completed, 1, false},
        {platform::ads::UnityAdsFinishState::Skipped, 2, false},
        {platform::ads::UnityAdsFinishState::Error, 2, true},
    };
    for (const auto& c : cases) {
        // Fetched anew in each round, because resetProcess at the end of the loop makes the old
        // pointer unusable.
        AdNetwork* ads = service();
        setSequence(rewardAdSequence, {"UNITY", "KIDOZ"});
        unity().setReady(AdNetwork::kUnityRewarded, true);
        // Scripts the events Unity sends once the video is shown, so the frames after the request
        // play both start and finish.
        unity().scriptShow(AdNetwork::kUnityRewarded,
                           {platform::ads::UnityAdsEvent::start(), platform::ads::UnityAdsEvent::finish(c.state)});
        ads->showRewardAd();
        frames(3);
        EXPECT_EQ(ads->rewardAdResult, c.result) << static_cast<int>(c.state);
        EXPECT_EQ(host().callCount("showKidozRewardAd"), c.nextNetworkAsked ? 1 : 0) << static_cast<int>(c.state);
        resetProcess();
    }
}

// UNITY is passed over within the same call, without waiting for a callback. The index is 2 after
// the second entry took the request.
TEST_F(AdNetworkTest, UnityNotReadyThenAdMobShows) {
    AdNetwork* ads = service();
    setSequence(rewardAdSequence, {"UNITY", "ADMOB"});
    admob().setReady(AdNetwork::kAdMobRewarded, true);
    ads->showRewardAd();
    EXPECT_EQ(ads->rewardAdIndex, 2u);
    EXPECT_EQ(ads->rewardAdShowing(), AdNetworkId::AdMob);
    EXPECT_EQ(admob().showCount(AdNetwork::kAdMobRewarded), 1);
}

TEST_F(AdNetworkTest, HostRewardedFailureTriesTheNextNetwork) {
    AdNetwork* ads = service();
    setSequence(rewardAdSequence, {"KIDOZ", "STARTAPP"});
    host().setBoolAnswer("showKidozRewardAd", true);
    host().setBoolAnswer("showStartAppRewardAd", true);
    ads->showRewardAd();
    EXPECT_EQ(ads->rewardAdShowing(), AdNetworkId::Kidoz);
    // A failure of the host's own video moves the request on to the next entry and keeps the
    // result at 0. A failure of AdMob's video, in contrast, ends the request with 2.
    platform::host::handleDriverEvent("reward-failed", "");
    frames(1);
    EXPECT_EQ(ads->rewardAdShowing(), AdNetworkId::StartApp);
    EXPECT_EQ(ads->rewardAdResult, 0);
    platform::host::handleDriverEvent("reward-earned", "");
    frames(1);
    EXPECT_EQ(ads->rewardAdResult, 1);
}

TEST_F(AdNetworkTest, HostCallbacksThatMatchNoRequestAreIgnoredAndLogged) {
    AdNetwork* ads = service();
    engine::LogCapture log;
    // -1 is none of the results the service writes in these tests, so any change by the stray
    // callbacks would show.
    ads->rewardAdResult = -1;
    host().sendNative("rewardAdSuccessCallback");
    host().sendNative("rewardAdFailedCallback");
    host().sendNative("whenCloseFullAd");
    frames(1);
    EXPECT_EQ(ads->rewardAdResult, -1);
    EXPECT_TRUE(log.contains("rewardAdSuccessCallback without a host rewarded video"));
    EXPECT_TRUE(log.contains("rewardAdFailedCallback without a host rewarded video"));
    EXPECT_TRUE(log.contains("whenCloseFullAd without a host interstitial"));
    EXPECT_TRUE(engine::recentMessageBoxes().empty());

    // A host success while AdMob shows the video is not the host's to give.
    admob().setReady(AdNetwork::kAdMobRewarded, true);
    // ADMOB heads the default list and is ready, so the pending video is AdMob's and the host's
    // success must not count for it.
    ads->showRewardAd();
    host().sendNative("rewardAdSuccessCallback");
    frames(1);
    EXPECT_EQ(ads->rewardAdResult, 0);

    // An AdMob reward for another placement is no reward either.
    ads->reward(AdNetwork::kAdMobInterstitial, "coins", 1);
    EXPECT_EQ(ads->rewardAdResult, 0);
}

TEST_F(AdNetworkTest, SecondRequestStartsTheListAgain) {
    AdNetwork* ads = service();
    setSequence(rewardAdSequence, {"KIDOZ"});
    host().setBoolAnswer("showKidozRewardAd", true);
    ads->showRewardAd();
    // A marker the new request has to overwrite with 0. Had the walk gone on from index 1 of this
    // one-entry list, it would have failed with 2 instead of asking KIDOZ a second time.
    ads->rewardAdResult = 7;
    ads->showRewardAd();
    EXPECT_EQ(ads->rewardAdResult, 0);
    EXPECT_EQ(ads->rewardAdIndex, 1u);
    EXPECT_EQ(host().callCount("showKidozRewardAd"), 2);
}

// ---- Host networks' settings --------------------------------------------------------------------------

TEST_F(AdNetworkTest, HostNetworkSettingsAreHandedOverButNeverLogged) {
    const std::string sdkKey(86, 'k');
    store().setStringForKey("AppLovinSdkKey", sdkKey);
    store().setStringForKey("StartAppAppId", "204312987");
    store().flush();
    // Capturing begins before the service starts, so the log lines of start-up are searched for
    // the two settings as well.
    engine::LogCapture log;
    service();
    EXPECT_EQ(host().askNativeString("initScaleVal"), sdkKey);
    EXPECT_EQ(host().askNativeString("initStartApp"), "204312987");
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find(sdkKey), std::string::npos) << line;
        EXPECT_EQ(line.find("204312987"), std::string::npos) << line;
    }

    // Changed while the service is running: the host gets the new value on its next request, so
    // the setting is read each time. A malformed key is still handed over, with a log line that
    // names the setting but does not quote it.
    store().setStringForKey("AppLovinSdkKey", "short");
    EXPECT_EQ(host().askNativeString("initScaleVal"), "short");
    EXPECT_TRUE(log.contains("AppLovin SDK key setting is missing or malformed"));
}
