/*
 * Maps three driver event names onto whichever advertising plug-in has something on screen, asking
 * AdMob first and Unity second. The result of that plug-in's closing call is handed straight back,
 * so false can also mean that the plug-in refused.
 */
#include "platform/ads/AdDriverEvents.h"

#include "platform/ads/AdMobPlugin.h"
#include "platform/ads/UnityAdsPlugin.h"

namespace platform::ads {

bool handleAdDriverEvent(const std::string& event, const std::string&) {
    AdMobPlugin& admob = AdMobPlugin::getInstance();
    UnityAdsPlugin& unity = UnityAdsPlugin::getInstance();
    if (event == "reward-earned") {
        // isShowing() stays true until the queued DidDismissScreen runs, so a second event in that
        // gap still goes to AdMob, gets false from its closing_ check and does not fall through to
        // Unity.
        if (admob.isShowing()) return admob.earnReward();
        if (unity.isShowing()) return unity.finishShowing(UnityAdsFinishState::Completed);
        return false;
    }
    if (event == "reward-failed") {
        if (admob.isShowing()) return admob.closeAd();
        if (unity.isShowing()) return unity.finishShowing(UnityAdsFinishState::Skipped);
        return false;
    }
    if (event == "interstitial-closed") {
        if (admob.isShowing()) return admob.closeAd();
        if (unity.isShowing()) {
            // An interstitial video simply ends; a rewarded one closed this way was not watched.
            const bool rewarded = unity.showingPlacement() == "rewardedVideo";
            return unity.finishShowing(rewarded ? UnityAdsFinishState::Skipped : UnityAdsFinishState::Completed);
        }
        return false;
    }
    return false;
}

}  // namespace platform::ads
