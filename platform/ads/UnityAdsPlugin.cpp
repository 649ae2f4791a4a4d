/*
 * Runs each ad placement through a cycle: loading, ready, on screen, then loading again. init
 * queues the first loads, show puts a ready placement on screen, and endVideo takes it down and
 * starts its next load. Listener calls are made from functions queued in events_, so the game
 * hears of a change after the call that caused it has returned. showing_ names the one placement
 * on screen and is empty when there is none, while finishing_ marks that its Finish is already on
 * the way. An event that finds no listener set when it runs is dropped.
 */
#include "platform/ads/UnityAdsPlugin.h"

#include "engine/base/Log.h"
#include "platform/ads/AdOverlay.h"

namespace platform::ads {

UnityAdsPlugin& UnityAdsPlugin::getInstance() {
    static UnityAdsPlugin instance;
    return instance;
}

UnityAdsPlugin::UnityAdsPlugin() { reset(); }

// The queue is emptied so that loads and events from before the reset cannot act on the fresh
// placements. The listener and the scripts go too, and init must run again before isReady can give
// true.
void UnityAdsPlugin::reset() {
    events_.clear();
    if (screen_) screen_->removeFromParent();
    screen_.reset();
    initialised_ = false;
    listener_ = nullptr;
    scripts_.clear();
    showing_.clear();
    finishing_ = false;
    rewardCountdown_ = 5.0f;
    placements_.clear();
    // Indexing creates each entry with the struct's defaults: not ready, not loading, loads
    // succeed, no shows.
    placements_["video"].rewarded = false;
    placements_["rewardedVideo"].rewarded = true;
}

void UnityAdsPlugin::init() {
    if (initialised_) return;
    initialised_ = true;
    engine::log("Unity Ads plug-in started");
    for (auto& entry : placements_) startLoad(entry.first);
}

bool UnityAdsPlugin::isReady(const std::string& placement) const {
    auto it = placements_.find(placement);
    return initialised_ && it != placements_.end() && it->second.ready;
}

void UnityAdsPlugin::startLoad(const std::string& placement) {
    auto it = placements_.find(placement);
    // One load at a time per placement, and none while an ad is waiting to be shown.
    if (it == placements_.end() || it->second.loading || it->second.ready) return;
    it->second.loading = true;
    // The name is captured by copy and looked up again, because the function runs later and the
    // entry may have changed by then.
    events_.push([this, placement] {
        auto loaded = placements_.find(placement);
        if (loaded == placements_.end() || !loaded->second.loading) return;  // a test set the flag
        loaded->second.loading = false;
        loaded->second.ready = loaded->second.loadSucceeds;
        if (!listener_) return;
        if (loaded->second.ready) {
            listener_->unityAdsPlacementStateChanged(placement, UnityAdsPlacementState::Waiting,
                                                     UnityAdsPlacementState::Ready);
            listener_->unityAdsReady(placement);
        } else {
            listener_->unityAdsPlacementStateChanged(placement, UnityAdsPlacementState::Waiting,
                                                     UnityAdsPlacementState::NoFill);
        }
    });
}

void UnityAdsPlugin::show(const std::string& placement) {
    auto it = placements_.find(placement);
    if (!initialised_ || it == placements_.end() || !it->second.ready) {
        engine::log("Unity Ads: %s is not ready to show", placement.c_str());
        return;
    }
    // A second placement can be ready while the first one plays, so readiness alone does not allow
    // a show.
    if (!showing_.empty()) {
        engine::log("Unity Ads: %s asked while %s is on screen; ignored", placement.c_str(), showing_.c_str());
        return;
    }
    Placement& p = it->second;
    ++p.shows;
    // One load serves one show. The flag must drop here, or startLoad would return early when the
    // video ends.
    p.ready = false;
    showing_ = placement;
    finishing_ = false;
    const bool rewarded = p.rewarded;
    // A rewarded video closed before its countdown is over (5 seconds by default) finishes as
    // Skipped. A plain video gets a countdown of 0 and finishes as Completed whatever
    // countdownOver says.
    screen_ = AdScreenNode::create(rewarded ? "Unity Ads rewarded video" : "Unity Ads video",
                                   rewarded ? rewardCountdown_ : 0.0f, [this, rewarded](bool countdownOver) {
                                       finishShowing(!rewarded || countdownOver ? UnityAdsFinishState::Completed
                                                                                : UnityAdsFinishState::Skipped);
                                   });
    if (screen_) screen_->showOverRunningScene();

    auto script = scripts_.find(placement);
    if (script != scripts_.end()) {
        // A script serves one show, so it is taken out of the map; the next show falls back to a
        // plain Start event.
        const std::vector<UnityAdsEvent> events = std::move(script->second);
        scripts_.erase(script);
        for (const UnityAdsEvent& event : events) {
            // With a Finish in the script, finishShowing has to refuse, or closing the screen
            // would queue another one. A script without a Finish leaves the video up until
            // finishShowing is called.
            if (event.kind == UnityAdsEvent::Kind::Finish) finishing_ = true;
            deliver(event, placement);
        }
        return;
    }
    deliver(UnityAdsEvent::start(), placement);
}

void UnityAdsPlugin::deliver(const UnityAdsEvent& event, const std::string& placement) {
    events_.push([this, event, placement] {
        // The video ends before the listener is told, and even when there is no listener. Inside
        // unityAdsFinish isShowing() is therefore already false, and another ready placement can
        // be shown from there.
        if (event.kind == UnityAdsEvent::Kind::Finish && showing_ == placement) endVideo();
        UnityAdsListener* listener = listener_;
        if (!listener) return;
        switch (event.kind) {
            case UnityAdsEvent::Kind::Click: listener->unityAdsClick(placement); break;
            case UnityAdsEvent::Kind::Start: listener->unityAdsStart(placement); break;
            case UnityAdsEvent::Kind::Finish: listener->unityAdsFinish(placement, event.state); break;
            case UnityAdsEvent::Kind::Error: listener->unityAdsError(1, "video could not play"); break;
        }
    });
}

// The video stays on screen until the queued Finish runs; a second call before that gives false,
// so a double tap yields one Finish.
bool UnityAdsPlugin::finishShowing(UnityAdsFinishState state) {
    if (showing_.empty() || finishing_) return false;
    finishing_ = true;
    deliver(UnityAdsEvent::finish(state), showing_);
    return true;
}

void UnityAdsPlugin::endVideo() {
    // A copy is needed because showing_ is cleared before startLoad uses the name.
    const std::string placement = showing_;
    showing_.clear();
    finishing_ = false;
    if (screen_) screen_->removeFromParent();
    screen_.reset();
    startLoad(placement);
}

void UnityAdsPlugin::setReady(const std::string& placement, bool ready) {
    auto it = placements_.find(placement);
    if (it == placements_.end()) return;
    it->second.ready = ready;
    // With loading cleared, a load still in the queue returns without changing the flag set here
    // or calling the listener.
    it->second.loading = false;
}

void UnityAdsPlugin::setLoadSucceeds(const std::string& placement, bool succeeds) {
    auto it = placements_.find(placement);
    if (it != placements_.end()) it->second.loadSucceeds = succeeds;
}

// Replaces an earlier script for the placement. A show that is refused does not use it up.
void UnityAdsPlugin::scriptShow(const std::string& placement, std::vector<UnityAdsEvent> events) {
    scripts_[placement] = std::move(events);
}

int UnityAdsPlugin::showCount(const std::string& placement) const {
    auto it = placements_.find(placement);
    return it == placements_.end() ? 0 : it->second.shows;
}

}  // namespace platform::ads
