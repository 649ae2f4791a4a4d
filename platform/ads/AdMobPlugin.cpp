/*
 * Keeps a table of named placements and plays an advertisement's life through an event queue, so
 * the listener hears loads, rewards and closings on later frames and not inside the call that
 * caused them. cache() makes a placement ready, show() uses that up and puts a placeholder on
 * screen, and earnReward() or closeAd() queue the ending. The queued DidDismissScreen then takes
 * the placeholder down and starts the next load. showing_ names the advertisement that is up and
 * closing_ tells that its end is already queued; banners stay outside this cycle.
 */
#include "platform/ads/AdMobPlugin.h"

#include "engine/base/Log.h"
#include "platform/ads/AdOverlay.h"

namespace platform::ads {

namespace {
const char* kindText(AdMobPlugin::Kind kind) {
    switch (kind) {
        case AdMobPlugin::Kind::Interstitial: return "interstitial";
        case AdMobPlugin::Kind::RewardedVideo: return "rewarded video";
        case AdMobPlugin::Kind::Banner: return "banner";
    }
    return "";
}
}  // namespace

AdMobPlugin& AdMobPlugin::getInstance() {
    static AdMobPlugin instance;
    return instance;
}

AdMobPlugin::AdMobPlugin() { reset(); }

// The queue is emptied first so that no waiting event acts on the state rebuilt here. The nodes
// are detached before their references are dropped, because letting go of the reference alone
// would not take them out of the scene.
void AdMobPlugin::reset() {
    events_.clear();
    if (screen_) screen_->removeFromParent();
    if (banner_) banner_->removeFromParent();
    screen_.reset();
    banner_.reset();
    initialised_ = false;
    listener_ = nullptr;
    scripts_.clear();
    showing_.clear();
    closing_ = false;
    bannerOnScreen_.clear();
    bannerHeight_ = 100;
    rewardCountdown_ = 5.0f;
    placements_.clear();
    placements_["gameover"].kind = Kind::Interstitial;
    placements_["rewarded"].kind = Kind::RewardedVideo;
    placements_["home"].kind = Kind::Banner;
}

void AdMobPlugin::init() {
    initialised_ = true;
    engine::log("AdMob plug-in started");
}

AdMobPlugin::Placement* AdMobPlugin::find(const std::string& name) {
    auto it = placements_.find(name);
    return it == placements_.end() ? nullptr : &it->second;
}

const AdMobPlugin::Placement* AdMobPlugin::find(const std::string& name) const {
    auto it = placements_.find(name);
    return it == placements_.end() ? nullptr : &it->second;
}

// An unknown name also yields Interstitial, so a caller that must tell the two apart passes
// `known`.
AdMobPlugin::Kind AdMobPlugin::kindOf(const std::string& placement, bool* known) const {
    const Placement* p = find(placement);
    if (known) *known = p != nullptr;
    return p ? p->kind : Kind::Interstitial;
}

void AdMobPlugin::deliver(AdMobEvent event, const std::string& placement) {
    events_.push([this, event, placement] {
        // The plug-in's own state is closed before the listener is told, and also when there is no
        // listener. A listener that reacts to the dismissal therefore finds isShowing() already
        // false. The name check keeps a dismissal of another placement from ending the current
        // one.
        if (event == AdMobEvent::DidDismissScreen && showing_ == placement) finishShowing();
        AdMobListener* listener = listener_;
        if (!listener) return;
        switch (event) {
            case AdMobEvent::ReceiveAd: listener->adViewDidReceiveAd(placement); break;
            case AdMobEvent::FailToReceiveAd:
                listener->adViewDidFailToReceiveAdWithError(placement, "no fill");
                break;
            case AdMobEvent::WillPresentScreen: listener->adViewWillPresentScreen(placement); break;
            case AdMobEvent::Reward: listener->reward(placement, "coins", 1.0); break;
            case AdMobEvent::WillDismissScreen: listener->adViewWillDismissScreen(placement); break;
            case AdMobEvent::DidDismissScreen: listener->adViewDidDismissScreen(placement); break;
            case AdMobEvent::WillLeaveApplication: listener->adViewWillLeaveApplication(placement); break;
        }
    });
}

// One load per placement is under way at a time. Its outcome is read from loadSucceeds when the
// queued event runs, so setLoadSucceeds() still affects a load that has already started.
void AdMobPlugin::startLoad(const std::string& placement) {
    Placement* p = find(placement);
    if (!p || p->loading) return;
    p->loading = true;
    events_.push([this, placement] {
        Placement* loaded = find(placement);
        if (!loaded || !loaded->loading) return;  // a test set the flag meanwhile
        loaded->loading = false;
        loaded->ready = loaded->loadSucceeds;
        if (!listener_) return;
        if (loaded->ready) {
            listener_->adViewDidReceiveAd(placement);
        } else {
            listener_->adViewDidFailToReceiveAdWithError(placement, "no fill");
        }
    });
}

void AdMobPlugin::cache(const std::string& placement) {
    Placement* p = find(placement);
    if (!p) {
        engine::log("AdMob: unknown placement %s", placement.c_str());
        return;
    }
    // Counted before the early exits, so cacheCount() includes requests made before init() or
    // while the placement is already ready.
    ++p->caches;
    if (!initialised_ || p->ready) return;
    startLoad(placement);
}

bool AdMobPlugin::isAvailable(const std::string& placement) const {
    const Placement* p = find(placement);
    return initialised_ && p && p->ready;
}

void AdMobPlugin::show(const std::string& placement) {
    Placement* p = find(placement);
    if (!p || !initialised_ || !p->ready) {
        engine::log("AdMob: %s is not ready to show", placement.c_str());
        return;
    }
    ++p->shows;
    // A banner touches neither showing_ nor its ready flag, so it can be up together with a
    // full-screen advertisement and be shown again after hide() without another load.
    if (p->kind == Kind::Banner) {
        bannerOnScreen_ = placement;
        if (!banner_) banner_ = AdBannerNode::create(static_cast<float>(bannerHeight_), "AdMob banner");
        if (banner_) banner_->showOverRunningScene();
        return;
    }
    if (!showing_.empty()) {
        engine::log("AdMob: %s asked while %s is on screen; ignored", placement.c_str(), showing_.c_str());
        return;
    }
    showing_ = placement;
    closing_ = false;
    p->ready = false;  // a shown advertisement is used up until it loads again
    const bool rewarded = p->kind == Kind::RewardedVideo;
    // Only a rewarded video gets a countdown. With 2 of its 5 seconds left the button passes false
    // and leads to closeAd(), without a reward; once the countdown is over it leads to
    // earnReward().
    screen_ = AdScreenNode::create(std::string("AdMob ") + kindText(p->kind), rewarded ? rewardCountdown_ : 0.0f,
                                   [this, rewarded](bool countdownOver) {
                                       if (rewarded && countdownOver) {
                                           earnReward();
                                       } else {
                                           closeAd();
                                       }
                                   });
    if (screen_) screen_->showOverRunningScene();

    // A script serves one show: it is taken out of the map before its events are queued. If it
    // holds DidDismissScreen, closing_ is set at once, so button presses and driver events cannot
    // queue a second ending. WillPresentScreen is not added to a script, which must list it to
    // have it delivered.
    auto script = scripts_.find(placement);
    if (script != scripts_.end()) {
        const std::vector<AdMobEvent> events = std::move(script->second);
        scripts_.erase(script);
        for (AdMobEvent event : events) {
            if (event == AdMobEvent::DidDismissScreen) closing_ = true;
            deliver(event, placement);
        }
        return;
    }
    deliver(AdMobEvent::WillPresentScreen, placement);
}

// Acts only for the banner that is on screen. The node stays in banner_ for the next show().
void AdMobPlugin::hide(const std::string& placement) {
    if (placement != bannerOnScreen_) return;
    bannerOnScreen_.clear();
    if (banner_) banner_->removeFromParent();
}

// A named banner reports its height even while hidden; only the empty name depends on what is on
// screen. With a height of 100, "home" gives 100 at any time, while "gameover" and unknown names
// give 0.
int AdMobPlugin::getCurrentHeight(const std::string& placement) const {
    if (placement.empty()) return bannerOnScreen_.empty() ? 0 : bannerHeight_;
    const Placement* p = find(placement);
    return p && p->kind == Kind::Banner ? bannerHeight_ : 0;
}

void AdMobPlugin::setReady(const std::string& placement, bool ready) {
    Placement* p = find(placement);
    if (!p) return;
    p->ready = ready;
    // This also calls off a load under way: its queued event finds the flag down and leaves both
    // the ready flag and the listener alone.
    p->loading = false;
}

void AdMobPlugin::setLoadSucceeds(const std::string& placement, bool succeeds) {
    if (Placement* p = find(placement)) p->loadSucceeds = succeeds;
}

void AdMobPlugin::scriptShow(const std::string& placement, std::vector<AdMobEvent> events) {
    scripts_[placement] = std::move(events);
}

// closing_ lets the ending be queued once, so a second press before the screen goes returns false
// and brings no second reward. An interstitial skips the Reward event but still closes and returns
// true.
bool AdMobPlugin::earnReward() {
    if (showing_.empty() || closing_) return false;
    closing_ = true;
    const std::string placement = showing_;
    if (kindOf(placement) == Kind::RewardedVideo) deliver(AdMobEvent::Reward, placement);
    deliver(AdMobEvent::WillDismissScreen, placement);
    deliver(AdMobEvent::DidDismissScreen, placement);
    return true;
}

// Only queues the ending. The screen node stays until DidDismissScreen is delivered, so the close
// button's callback does not take down the node it is running in.
bool AdMobPlugin::closeAd() {
    if (showing_.empty() || closing_) return false;
    closing_ = true;
    deliver(AdMobEvent::WillDismissScreen, showing_);
    deliver(AdMobEvent::DidDismissScreen, showing_);
    return true;
}

void AdMobPlugin::finishShowing() {
    // Copied because showing_ is emptied before startLoad() needs the name.
    const std::string placement = showing_;
    showing_.clear();
    closing_ = false;
    if (screen_) screen_->removeFromParent();
    screen_.reset();
    startLoad(placement);  // like the real plug-in, a closed advertisement loads the next one
}

int AdMobPlugin::showCount(const std::string& placement) const {
    const Placement* p = find(placement);
    return p ? p->shows : 0;
}

int AdMobPlugin::cacheCount(const std::string& placement) const {
    const Placement* p = find(placement);
    return p ? p->caches : 0;
}

}  // namespace platform::ads
