// Stand-in for the Unity Ads plug-in: placements with a ready flag each; showing one starts a
// video that ends with a finish state (completed, skipped or error), told to the listener on
// later frames. On screen the video is the same full-screen placeholder as the AdMob stand-in's.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "platform/ads/PluginEventQueue.h"

namespace platform::ads {

class AdScreenNode;

enum class UnityAdsFinishState { Error, Skipped, Completed };
enum class UnityAdsPlacementState { Ready, NotAvailable, Disabled, Waiting, NoFill };

class UnityAdsListener {
public:
    virtual ~UnityAdsListener() = default;
    virtual void unityAdsClick(const std::string& placement) = 0;
    virtual void unityAdsPlacementStateChanged(const std::string& placement, UnityAdsPlacementState oldState,
                                               UnityAdsPlacementState newState) = 0;
    virtual void unityAdsReady(const std::string& placement) = 0;
    virtual void unityAdsError(int error, const std::string& message) = 0;
    virtual void unityAdsStart(const std::string& placement) = 0;
    virtual void unityAdsFinish(const std::string& placement, UnityAdsFinishState state) = 0;
};

struct UnityAdsEvent {
    enum class Kind { Click, Start, Finish, Error } kind = Kind::Start;
    UnityAdsFinishState state = UnityAdsFinishState::Completed;  // for Finish
    static UnityAdsEvent start() { return {Kind::Start, UnityAdsFinishState::Completed}; }
    static UnityAdsEvent finish(UnityAdsFinishState s) { return {Kind::Finish, s}; }
};

class UnityAdsPlugin {
public:
    static UnityAdsPlugin& getInstance();

    // ---- What the game calls ----------------------------------------------------------------
    // Starts the plug-in; its placements load by themselves and are ready on a later frame.
    void init();
    bool isInitialised() const { return initialised_; }
    void setListener(UnityAdsListener* listener) { listener_ = listener; }
    UnityAdsListener* getListener() const { return listener_; }
    bool isReady(const std::string& placement) const;
    // Shows a ready placement; anything else is ignored (logged).
    void show(const std::string& placement);

    // ---- Control surface ---------------------------------------------------------------------
    void reset();
    void setReady(const std::string& placement, bool ready);
    void setLoadSucceeds(const std::string& placement, bool succeeds);  // default true
    void setRewardCountdown(float seconds) { rewardCountdown_ = seconds; }
    // The events the next show of `placement` delivers, one per frame; a Finish ends the video.
    void scriptShow(const std::string& placement, std::vector<UnityAdsEvent> events);
    bool isShowing() const { return !showing_.empty(); }
    const std::string& showingPlacement() const { return showing_; }
    // The video on screen ends with `state`; false when nothing shows.
    bool finishShowing(UnityAdsFinishState state);
    int showCount(const std::string& placement) const;

private:
    struct Placement {
        bool ready = false;
        bool loading = false;
        bool loadSucceeds = true;
        bool rewarded = false;
        int shows = 0;
    };
    UnityAdsPlugin();
    void deliver(const UnityAdsEvent& event, const std::string& placement);
    void startLoad(const std::string& placement);
    void endVideo();

    bool initialised_ = false;
    UnityAdsListener* listener_ = nullptr;
    std::map<std::string, Placement> placements_;
    std::map<std::string, std::vector<UnityAdsEvent>> scripts_;
    std::string showing_;
    bool finishing_ = false;
    float rewardCountdown_ = 5.0f;
    engine::RefPtr<AdScreenNode> screen_;
    PluginEventQueue events_{"UnityAdsPlugin.events"};
};

}  // namespace platform::ads
