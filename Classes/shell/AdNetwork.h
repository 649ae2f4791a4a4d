// The advertising mediation: the one service that shows advertisements. For interstitials,
// rewarded videos and banners it walks an ordered list of network names; the first network
// that can show takes the request and one that cannot passes it on. AdMob and Unity Ads are
// plug-ins inside the game, the other four networks live in the host activity. Interstitials
// are spaced by AD_SHOW_COUNTER seconds; a rewarded request ends in `rewardAdResult`, which the
// screens poll; a banner shrinks the running scene so it does not cover the game. The lists and
// the spacing are cached in the settings store and refreshed from the remote configuration.
#pragma once
#include <cstdint>
#include <string>

#include "shell/AdSequence.h"
#include "engine/scene/Layer.h"
#include "platform/ads/AdMobPlugin.h"
#include "platform/ads/UnityAdsPlugin.h"

namespace engine {
class HttpClient;
class HttpResponse;
}

// Fills the app shell's advertising slots (the launch's creation, the interstitial request,
// the plug-ins' start and the view rescale forwarders).
void registerAdNetworkHooks();

class AdNetwork : public engine::Layer, public platform::ads::AdMobListener, public platform::ads::UnityAdsListener {
public:
    // Creates the service on the first call (loading the lists and asking for the remote
    // configuration); never freed.
    static AdNetwork* getInstance();
    // The service if it exists (answers that arrive late must not create it).
    static AdNetwork* getInstanceIfExists();
    // Tests only: forget the service so the next getInstance starts afresh.
    static void destroyInstance();

    bool init() override;

    // ---- Operations for the rest of the game ---------------------------------------------------
    void initSDKBox();
    void loadSDKBox();
    void showFullAd();
    void showRewardAd();
    void whenCloseFullAd();
    // source 1: the AdMob banner; 2: a banner of the host.
    void setViewScaleRatio(float ratio, int source);

    // ---- Remote configuration ------------------------------------------------------------------
    void getAdValues();
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    // ---- What the host activity's native callbacks do ------------------------------------------
    void rewardAdSuccessCallback();
    void rewardAdFailedCallback();
    void whenCloseFullAdCallback();
    void failedToLoadBanner();
    void resetviewscale(float bannerHeightPixels);
    void resetviewscale1();
    // The host asks for its networks' settings: the AppLovin SDK key and the StartApp app id.
    std::string initScaleVal() const;
    std::string initStartApp() const;

    // ---- AdMob listener --------------------------------------------------------------------------
    void adViewDidReceiveAd(const std::string& name) override;
    void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& message) override;
    void adViewWillPresentScreen(const std::string& name) override;
    void adViewDidDismissScreen(const std::string& name) override;
    void adViewWillDismissScreen(const std::string& name) override;
    void adViewWillLeaveApplication(const std::string& name) override;
    void reward(const std::string& name, const std::string& currency, double amount) override;

    // ---- Unity Ads listener ----------------------------------------------------------------------
    void unityAdsClick(const std::string& placement) override;
    void unityAdsPlacementStateChanged(const std::string& placement, platform::ads::UnityAdsPlacementState oldState,
                                       platform::ads::UnityAdsPlacementState newState) override;
    void unityAdsReady(const std::string& placement) override;
    void unityAdsError(int error, const std::string& message) override;
    void unityAdsStart(const std::string& placement) override;
    void unityAdsFinish(const std::string& placement, platform::ads::UnityAdsFinishState state) override;

    // ---- State (read and written by the launch, the screens and tests) ---------------------------
    int64_t lastFullAdTime = 0;     // wall-clock seconds: reference of the interstitial spacing
    int64_t fullAdRequestTime = 0;  // wall-clock seconds of the last showFullAd
    uint64_t fullAdIndex = 0;       // entries of intertialAdSequence tried in this request
    uint64_t bannerAdIndex = 0;     // entries of bannerAdSequence tried this run
    uint64_t rewardAdIndex = 0;     // entries of rewardAdSequence tried in this request
    int bannerState = 0;            // 1 while the AdMob banner is on screen
    int rewardAdResult = 0;         // 0 pending, 1 earned, 2 failed; -1 once a screen acted on it

    // Which network shows the interstitial or the rewarded video right now (None: nothing).
    AdNetworkId fullAdShowing() const { return fullAdShowing_; }
    AdNetworkId rewardAdShowing() const { return rewardAdShowing_; }
    bool isRewardRequestPending() const { return rewardPending_; }

    // Placements.
    static constexpr const char* kAdMobInterstitial = "gameover";
    static constexpr const char* kAdMobRewarded = "rewarded";
    static constexpr const char* kAdMobBanner = "home";
    static constexpr const char* kUnityInterstitial = "video";
    static constexpr const char* kUnityRewarded = "rewardedVideo";

private:
    AdNetwork() = default;
    void loadSequences();
    void registerHostNatives();

    // Interstitial chain.
    void showFullAdWithSequence();
    void showAdMobFullAd();
    void showUnityFullAd();
    void showHostFullAd(AdNetworkId network);
    void fullAdStarted(AdNetworkId network);

    // Rewarded chain.
    void showRewardAdWithSequence();
    void showAdMobRewardAd();
    void showUnityRewardAd();
    void showHostRewardAd(AdNetworkId network);
    void rewardAdSuccess();
    void rewardAdFailed();
    void rewardAdClosedEarly();
    bool rewardEventMatches(AdNetworkId network, const char* event) const;

    // Banner chain.
    void showBannerAdWithSequence();
    void showAdMobBannerAd();
    void hideAppLovinBannerAd();
    void scaleRunningScene(float scaleY);

    // Remote configuration answer.
    void logSequences(bool withReward) const;

    AdNetworkId fullAdShowing_ = AdNetworkId::None;
    AdNetworkId rewardAdShowing_ = AdNetworkId::None;
    bool rewardPending_ = false;
};
