// Stand-in for the AdMob plug-in: named placements (interstitial, rewarded video, banner) with a
// ready flag each, a banner height in pixels, and a listener that hears the plug-in's events on
// later frames. On screen an advertisement is a full-screen placeholder with a countdown and a
// close button, a banner a coloured strip; the driver's host events and tests close them too.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "platform/ads/PluginEventQueue.h"

namespace platform::ads {

class AdScreenNode;
class AdBannerNode;

class AdMobListener {
public:
    virtual ~AdMobListener() = default;
    virtual void adViewDidReceiveAd(const std::string& name) = 0;
    virtual void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& message) = 0;
    virtual void adViewWillPresentScreen(const std::string& name) = 0;
    virtual void adViewDidDismissScreen(const std::string& name) = 0;
    virtual void adViewWillDismissScreen(const std::string& name) = 0;
    virtual void adViewWillLeaveApplication(const std::string& name) = 0;
    virtual void reward(const std::string& name, const std::string& currency, double amount) = 0;
};

enum class AdMobEvent {
    ReceiveAd,
    FailToReceiveAd,
    WillPresentScreen,
    Reward,
    WillDismissScreen,
    DidDismissScreen,  // ends the advertisement on screen
    WillLeaveApplication,
};

class AdMobPlugin {
public:
    enum class Kind { Interstitial, RewardedVideo, Banner };

    static AdMobPlugin& getInstance();

    // ---- What the game calls ----------------------------------------------------------------
    void init();
    bool isInitialised() const { return initialised_; }
    void setListener(AdMobListener* listener) { listener_ = listener; }
    AdMobListener* getListener() const { return listener_; }
    // Loads a placement; it is ready on a later frame (ReceiveAd), or FailToReceiveAd.
    void cache(const std::string& placement);
    bool isAvailable(const std::string& placement) const;
    // Shows a ready placement; a placement that is not ready or unknown is ignored (logged).
    void show(const std::string& placement);
    void hide(const std::string& placement);
    // The banner's height in pixels; an empty name asks for the banner on screen (0 when none).
    int getCurrentHeight(const std::string& placement) const;

    // ---- Control surface (tests, the driver, the placeholder's close button) ----------------
    // Back to a fresh process: not initialised, no listener, nothing loaded or on screen.
    void reset();
    void setReady(const std::string& placement, bool ready);
    // Whether later loads of the placement succeed (default true).
    void setLoadSucceeds(const std::string& placement, bool succeeds);
    void setBannerHeight(int pixels) { bannerHeight_ = pixels; }
    // Seconds a rewarded video must play before closing it earns the reward (placeholder only).
    void setRewardCountdown(float seconds) { rewardCountdown_ = seconds; }
    // The events the next show of `placement` delivers, one per frame, instead of waiting for
    // the player; a script that ends without DidDismissScreen leaves the advertisement up.
    void scriptShow(const std::string& placement, std::vector<AdMobEvent> events);

    bool isShowing() const { return !showing_.empty(); }
    const std::string& showingPlacement() const { return showing_; }
    bool isBannerShown() const { return !bannerOnScreen_.empty(); }
    // The player watched to the end: reward, then the close events. False when nothing shows.
    bool earnReward();
    // The player closed the advertisement (before the reward, for a rewarded video).
    bool closeAd();
    int showCount(const std::string& placement) const;
    int cacheCount(const std::string& placement) const;
    Kind kindOf(const std::string& placement, bool* known = nullptr) const;

private:
    struct Placement {
        Kind kind = Kind::Interstitial;
        bool ready = false;
        bool loading = false;
        bool loadSucceeds = true;
        int shows = 0;
        int caches = 0;
    };
    AdMobPlugin();
    Placement* find(const std::string& name);
    const Placement* find(const std::string& name) const;
    void deliver(AdMobEvent event, const std::string& placement);
    void finishShowing();
    void startLoad(const std::string& placement);

    bool initialised_ = false;
    AdMobListener* listener_ = nullptr;
    std::map<std::string, Placement> placements_;
    std::map<std::string, std::vector<AdMobEvent>> scripts_;
    std::string showing_;
    bool closing_ = false;  // the close events are on their way
    std::string bannerOnScreen_;
    int bannerHeight_ = 100;
    float rewardCountdown_ = 5.0f;
    engine::RefPtr<AdScreenNode> screen_;
    engine::RefPtr<AdBannerNode> banner_;
    PluginEventQueue events_{"AdMobPlugin.events"};
};

}  // namespace platform::ads
