/*
 * Runs the interstitial and rewarded chains. A request resets its index and takes one entry at a
 * time from nextAdNetwork; a show method whose network cannot show calls the chain again, which
 * goes on from that index until a network shows or the list ends. fullAdShowing_ and
 * rewardAdShowing_ record whose advertisement is on screen, and close, reward and failure events
 * are checked against them, so one that matches nothing is dropped. Interstitials end in
 * whenCloseFullAd, rewarded requests in one of three methods that set rewardAdResult. Host events
 * arrive through the natives init registers, plug-in events once loadSDKBox has set the listeners.
 */
#include "shell/AdNetwork.h"

#include "shell/CommanBridge.h"
#include "shell/GameGlobals.h"
#include "shell/ShellHooks.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "platform/host/HostActivity.h"
#include "platform/push/PushPlugin.h"

using platform::ads::AdMobPlugin;
using platform::ads::UnityAdsFinishState;
using platform::ads::UnityAdsPlugin;

namespace {
AdNetwork* instance = nullptr;

int64_t nowSeconds() { return engine::Clock::getInstance().nowSeconds(); }

// The methods are called by name on the host activity, so renaming one there means changing its
// row here as well.
struct HostAdMethods {
    AdNetworkId network;
    const char* rewardMethod;
    const char* fullAdMethod;
};
// The host activity's methods per network (its banners are in AdNetworkBanner.cpp).
const HostAdMethods kHostAdMethods[] = {
    {AdNetworkId::AppLovin, "showApplovinRewardAd", "showApplovinFullAd"},
    {AdNetworkId::StartApp, "showStartAppRewardAd", "showStartAppFullAd"},
    {AdNetworkId::Kidoz, "showKidozRewardAd", "showKidozFullAd"},
    {AdNetworkId::Facebook, "showFacebookRewardAd", "showFBInterstitialAds"},
};
// Null for a network without a row, such as AdMob or Unity; both callers treat that as a network
// that cannot show and move on. The result points into the static table, so it stays valid.
const HostAdMethods* hostMethods(AdNetworkId network) {
    for (const HostAdMethods& methods : kHostAdMethods) {
        if (methods.network == network) return &methods;
    }
    return nullptr;
}
}  // namespace

AdNetwork* AdNetwork::getInstance() {
    // The pointer is set before init runs, so anything init triggers that asks for the service
    // gets this object instead of starting a second creation.
    if (!instance) {
        instance = new AdNetwork();
        instance->init();
    }
    return instance;
}

AdNetwork* AdNetwork::getInstanceIfExists() { return instance; }

void AdNetwork::destroyInstance() {
    if (!instance) return;
    AdMobPlugin& admob = AdMobPlugin::getInstance();
    // The plug-ins hold a plain pointer to their listener, so it is taken out before the release
    // below. A listener set by someone else in the meantime is left in place.
    if (admob.getListener() == instance) admob.setListener(nullptr);
    UnityAdsPlugin& unity = UnityAdsPlugin::getInstance();
    if (unity.getListener() == instance) unity.setListener(nullptr);
    // The host's natives stay registered, but they keep no pointer: each looks the service up when
    // it is called, and so would create a new one.
    instance->release();
    instance = nullptr;
}

bool AdNetwork::init() {
    if (!engine::Layer::init()) return false;
    fullAdIndex = 0;
    bannerAdIndex = 0;
    // Must come first: it sets AD_SHOW_COUNTER, which the last step subtracts, and fills the lists
    // that a remote answer may then replace.
    loadSequences();
    registerHostNatives();
    getAdValues();
    // Dates the last interstitial one whole spacing back, so the spacing does not start at
    // creation: at second 1000 with a counter of 60 the reference becomes 940.
    lastFullAdTime = nowSeconds() - AD_SHOW_COUNTER;
    return true;
}

// The strings are the names under which the host finds these functions, so they must match its
// side exactly. The registration used also fixes the signature: no argument, one float, or a
// returned string.
void AdNetwork::registerHostNatives() {
    platform::host::HostActivity& host = platform::host::HostActivity::getInstance();
    // Each native reaches the service through getInstance, as the host may call before or after
    // anything else in the game has touched it.
    host.registerNative("rewardAdSuccessCallback", [] { AdNetwork::getInstance()->rewardAdSuccessCallback(); });
    host.registerNative("rewardAdFailedCallback", [] { AdNetwork::getInstance()->rewardAdFailedCallback(); });
    host.registerNative("whenCloseFullAd", [] { AdNetwork::getInstance()->whenCloseFullAdCallback(); });
    host.registerNative("failedToLoadBanner", [] { AdNetwork::getInstance()->failedToLoadBanner(); });
    host.registerNative("resetviewscale1", [] { AdNetwork::getInstance()->resetviewscale1(); });
    host.registerNativeFloat("resetviewscale", [](float height) { AdNetwork::getInstance()->resetviewscale(height); });
    host.registerNativeString("initScaleVal", [] { return AdNetwork::getInstance()->initScaleVal(); });
    host.registerNativeString("initStartApp", [] { return AdNetwork::getInstance()->initStartApp(); });
}

void AdNetwork::initSDKBox() {
    AdMobPlugin::getInstance().init();
    UnityAdsPlugin::getInstance().init();
    platform::push::PushPlugin::getInstance().init();
}

void AdNetwork::loadSDKBox() {
    // The listeners are set before the caching starts, so events of these first loads already
    // reach the service.
    AdMobPlugin::getInstance().setListener(this);
    UnityAdsPlugin::getInstance().setListener(this);
    AdMobPlugin::getInstance().cache(kAdMobInterstitial);
    AdMobPlugin::getInstance().cache(kAdMobRewarded);
}

// ---- Interstitials -------------------------------------------------------------------------------

void AdNetwork::showFullAd() {
    // Noted even if the spacing then refuses the request. fullAdStarted later copies it, so the
    // spacing runs from the moment of asking, not from the moment a network was found.
    fullAdRequestTime = nowSeconds();
    if (!isFullAdSpacingOver(fullAdRequestTime, lastFullAdTime, AD_SHOW_COUNTER)) return;
    fullAdIndex = 0;
    showFullAdWithSequence();
}

void AdNetwork::showFullAdWithSequence() {
    // Entries that name no network are passed over like a network that cannot show, so one
    // bad name does not cost the networks after it.
    const AdNetworkId network = nextAdNetwork(intertialAdSequence, fullAdIndex);
    // The index has already moved past this entry, so a show method may simply call back here:
    // with AdMob and Unity listed and AdMob not loaded, the second pass gets Unity and a third
    // gets None. lastFullAdTime changes only when a network shows, so a fruitless request starts
    // no new spacing.
    switch (network) {
        case AdNetworkId::None: return;  // list exhausted: nothing shown, nothing reported
        case AdNetworkId::AdMob: showAdMobFullAd(); return;
        case AdNetworkId::Unity: showUnityFullAd(); return;
        default: showHostFullAd(network); return;
    }
}

void AdNetwork::fullAdStarted(AdNetworkId network) {
    lastFullAdTime = fullAdRequestTime;
    fullAdShowing_ = network;
}

void AdNetwork::showAdMobFullAd() {
    AdMobPlugin& admob = AdMobPlugin::getInstance();
    if (!admob.isAvailable(kAdMobInterstitial)) {
        showFullAdWithSequence();
        return;
    }
    CommanBridge::getInstance()->volumeOff();
    // Recorded before show, because adViewWillPresentScreen and the close events act only while
    // fullAdShowing_ is AdMob; an event raised from inside show would otherwise be ignored.
    fullAdStarted(AdNetworkId::AdMob);
    admob.show(kAdMobInterstitial);
}

void AdNetwork::showUnityFullAd() {
    UnityAdsPlugin& unity = UnityAdsPlugin::getInstance();
    if (!unity.isReady(kUnityInterstitial)) {
        showFullAdWithSequence();
        return;
    }
    CommanBridge::getInstance()->volumeOff();
    fullAdStarted(AdNetworkId::Unity);
    unity.show(kUnityInterstitial);
}

// A host network has no separate readiness check: the call itself tries to show, and its boolean
// result says whether it did. Only a true result is recorded, and the volume is not touched here,
// unlike with the plug-ins.
void AdNetwork::showHostFullAd(AdNetworkId network) {
    const HostAdMethods* methods = hostMethods(network);
    if (!methods || !platform::host::HostActivity::getInstance().callStaticBoolMethod(methods->fullAdMethod)) {
        showFullAdWithSequence();
        return;
    }
    fullAdStarted(network);
}

// Moves the spacing's reference from the request to the close, so time spent watching does not
// count: requested at 1000 and closed at 1030, the next spacing is measured from 1030.
void AdNetwork::whenCloseFullAd() {
    fullAdRequestTime = nowSeconds();
    lastFullAdTime = fullAdRequestTime;
    fullAdShowing_ = AdNetworkId::None;
    CommanBridge::getInstance()->volumeOn();
}

// The host does not say which network closed, so the check is only that some host network's
// interstitial is up. Without it, a stray call would restart the spacing and turn the volume on
// during a plug-in's video.
void AdNetwork::whenCloseFullAdCallback() {
    if (!isHostAdNetwork(fullAdShowing_)) {
        engine::log("whenCloseFullAd without a host interstitial on screen; ignored");
        return;
    }
    whenCloseFullAd();
}

// ---- Rewarded videos -----------------------------------------------------------------------------

void AdNetwork::showRewardAd() {
    // Back to pending, so a screen polling the result does not take the previous request's outcome
    // for this one.
    rewardAdResult = 0;
    rewardAdIndex = 0;
    rewardPending_ = true;
    rewardAdShowing_ = AdNetworkId::None;
    showRewardAdWithSequence();
}

void AdNetwork::showRewardAdWithSequence() {
    // Cleared while the next network is sought, so a repeated event from the one that just failed
    // no longer matches. rewardPending_ stays true, as the request is still open.
    rewardAdShowing_ = AdNetworkId::None;
    const AdNetworkId network = nextAdNetwork(rewardAdSequence, rewardAdIndex);
    switch (network) {
        case AdNetworkId::None: rewardAdFailed(); return;
        case AdNetworkId::AdMob: showAdMobRewardAd(); return;
        case AdNetworkId::Unity: showUnityRewardAd(); return;
        default: showHostRewardAd(network); return;
    }
}

void AdNetwork::showAdMobRewardAd() {
    AdMobPlugin& admob = AdMobPlugin::getInstance();
    if (!admob.isAvailable(kAdMobRewarded)) {
        // Too late for this request, which moves on to the next network, but a later one may then
        // find the video loaded.
        admob.cache(kAdMobRewarded);
        showRewardAdWithSequence();
        return;
    }
    CommanBridge::getInstance()->volumeOff();
    rewardAdShowing_ = AdNetworkId::AdMob;
    admob.show(kAdMobRewarded);
}

void AdNetwork::showUnityRewardAd() {
    UnityAdsPlugin& unity = UnityAdsPlugin::getInstance();
    if (!unity.isReady(kUnityRewarded)) {
        showRewardAdWithSequence();
        return;
    }
    CommanBridge::getInstance()->volumeOff();
    // Set before show, so a finish event raised from inside it passes rewardEventMatches.
    rewardAdShowing_ = AdNetworkId::Unity;
    unity.show(kUnityRewarded);
}

void AdNetwork::showHostRewardAd(AdNetworkId network) {
    const HostAdMethods* methods = hostMethods(network);
    if (!methods || !platform::host::HostActivity::getInstance().callStaticBoolMethod(methods->rewardMethod)) {
        showRewardAdWithSequence();
        return;
    }
    rewardAdShowing_ = network;  // the host calls back with success or failure
}

// Closing the request first is what makes the close events that follow a reward harmless: they
// find rewardPending_ false and cannot turn result 1 into 2.
void AdNetwork::rewardAdSuccess() {
    rewardPending_ = false;
    rewardAdShowing_ = AdNetworkId::None;
    CommanBridge::getInstance()->volumeOn();
    rewardAdResult = 1;
}

// Reached when the list is exhausted, also straight from showRewardAd when no entry can show. The
// message appears once per request, not once per network that fails.
void AdNetwork::rewardAdFailed() {
    rewardPending_ = false;
    rewardAdShowing_ = AdNetworkId::None;
    CommanBridge::getInstance()->volumeOn();
    engine::messageBox("Please Try After Sometime", "No Ads To Display");
    rewardAdResult = 2;
}

// Gives the same result 2 as a failure, so a polling screen cannot tell them apart; the difference
// is that no message is shown and no further network is tried.
void AdNetwork::rewardAdClosedEarly() {
    rewardPending_ = false;
    rewardAdShowing_ = AdNetworkId::None;
    rewardAdResult = 2;
    CommanBridge::getInstance()->volumeOn();
}

bool AdNetwork::rewardEventMatches(AdNetworkId network, const char* event) const {
    if (rewardPending_ && rewardAdShowing_ == network) return true;
    engine::log("%s matches no rewarded video on screen; ignored", event);
    return false;
}

void AdNetwork::rewardAdSuccessCallback() {
    if (!rewardPending_ || !isHostAdNetwork(rewardAdShowing_)) {
        engine::log("rewardAdSuccessCallback without a host rewarded video on screen; ignored");
        return;
    }
    rewardAdSuccess();
}

// The request stays pending and rewardAdIndex is kept, so networks already tried are not asked
// again.
void AdNetwork::rewardAdFailedCallback() {
    if (!rewardPending_ || !isHostAdNetwork(rewardAdShowing_)) {
        engine::log("rewardAdFailedCallback without a host rewarded video on screen; ignored");
        return;
    }
    showRewardAdWithSequence();  // that network gave nothing: the next one of the list
}

// ---- AdMob listener ------------------------------------------------------------------------------

void AdNetwork::adViewDidReceiveAd(const std::string&) {}
void AdNetwork::adViewDidFailToReceiveAdWithError(const std::string&, const std::string&) {}
void AdNetwork::adViewWillLeaveApplication(const std::string&) {}

void AdNetwork::adViewWillPresentScreen(const std::string& name) {
    if (name == kAdMobInterstitial && fullAdShowing_ == AdNetworkId::AdMob) CommanBridge::getInstance()->volumeOff();
}

void AdNetwork::adViewWillDismissScreen(const std::string& name) {
    if (name != kAdMobRewarded) return;
    // The first of the two close events decides; after a reward, or when the request is over
    // already, a close changes nothing.
    if (!rewardPending_ || rewardAdShowing_ != AdNetworkId::AdMob) return;
    // Ends the request before caching, so the second close event stops at the check above and the
    // video is cached once.
    rewardAdClosedEarly();
    AdMobPlugin::getInstance().cache(kAdMobRewarded);
}

void AdNetwork::adViewDidDismissScreen(const std::string& name) {
    if (name == kAdMobInterstitial) {
        if (fullAdShowing_ != AdNetworkId::AdMob) {
            engine::log("AdMob interstitial closed while none was on screen; ignored");
            return;
        }
        whenCloseFullAd();
        return;
    }
    // Both close events share one path for the rewarded video; other placements, such as the
    // banner, drop out at its first check.
    adViewWillDismissScreen(name);
}

void AdNetwork::reward(const std::string& name, const std::string&, double) {
    if (name != kAdMobRewarded) {
        engine::log("AdMob reward for placement %s ignored", name.c_str());
        return;
    }
    if (!rewardEventMatches(AdNetworkId::AdMob, "AdMob reward")) return;
    rewardAdSuccess();
    // The video just watched is used up, so the next one is requested right away; the close events
    // that follow will not do it, since the request is over.
    AdMobPlugin::getInstance().cache(kAdMobRewarded);
}

// ---- Unity Ads listener --------------------------------------------------------------------------

void AdNetwork::unityAdsClick(const std::string&) {}
void AdNetwork::unityAdsPlacementStateChanged(const std::string&, platform::ads::UnityAdsPlacementState,
                                              platform::ads::UnityAdsPlacementState) {}
void AdNetwork::unityAdsReady(const std::string&) {}
void AdNetwork::unityAdsError(int, const std::string&) {}
void AdNetwork::unityAdsStart(const std::string&) {}

void AdNetwork::unityAdsFinish(const std::string& placement, UnityAdsFinishState state) {
    // However the interstitial ended, finished, skipped or with an error, it counts as closed: the
    // state is looked at only for the rewarded placement.
    if (placement == kUnityInterstitial) {
        if (fullAdShowing_ != AdNetworkId::Unity) {
            engine::log("Unity Ads video finished while none was on screen; ignored");
            return;
        }
        whenCloseFullAd();
        return;
    }
    if (placement != kUnityRewarded) return;
    if (!rewardEventMatches(AdNetworkId::Unity, "Unity Ads finish")) return;
    switch (state) {
        case UnityAdsFinishState::Completed: rewardAdSuccess(); return;
        // Closed before the end: no reward, and no "no ads" message: the player chose it.
        case UnityAdsFinishState::Skipped: rewardAdClosedEarly(); return;
        // The video could not play: the network could not show, so the next one is tried.
        case UnityAdsFinishState::Error: showRewardAdWithSequence(); return;
    }
}

// ---- Hooks for the app shell ---------------------------------------------------------------------

void registerAdNetworkHooks() {
    // Filling the slots does not create the service; the first hook that runs does, through
    // getInstance.
    ShellHooks& hooks = shellHooks();
    // Replaces the reference init has just set: with a launch at second 1000 it becomes 1100, a
    // time still ahead, which holds back the first interstitials after the launch.
    hooks.adsCreate = [](int64_t launchSeconds) { AdNetwork::getInstance()->lastFullAdTime = launchSeconds + 100; };
    hooks.adsShowFullAd = [] { AdNetwork::getInstance()->showFullAd(); };
    hooks.adsInitSDKBox = [] { AdNetwork::getInstance()->initSDKBox(); };
    hooks.adsLoadSDKBox = [] { AdNetwork::getInstance()->loadSDKBox(); };
    hooks.adsSetViewScaleRatio = [](float ratio, int source) { AdNetwork::getInstance()->setViewScaleRatio(ratio, source); };
}
