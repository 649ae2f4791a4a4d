/*
 * Delivers touches and keys to registered listeners. A dispatch takes a sorted snapshot from
 * orderedListeners(), retains it, and checks canHear() again before calling a listener, since
 * earlier handlers may have removed it. A touch goes first to one-by-one listeners, whose claimed_
 * ids from the began phase decide who gets the later phases, then to all-at-once listeners unless
 * it was swallowed or stopped. touches_ owns the live Touch objects, and cancelled_ mutes ids cut
 * off by switching input off.
 */
#include "EventDispatcher.h"

#include <algorithm>
#include <utility>
#include <unordered_map>

#include "Director.h"
#include "engine/base/Log.h"
#include "Node.h"
#include "Scene.h"

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& location, const Vec2& locationInView) {
    id_ = id;
    // On the first call previous equals the current location, so the first movement is zero. A
    // touch that begins at (10, 20) and moves to (15, 20) then has previous and start at (10, 20).
    previous_ = started_ ? location_ : location;
    location_ = location;
    locationInView_ = locationInView;
    if (!started_) {
        start_ = location;
        started_ = true;
    }
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() { return createAutoreleased<EventListenerTouchOneByOne>(); }
EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() { return createAutoreleased<EventListenerTouchAllAtOnce>(); }
EventListenerKeyboard* EventListenerKeyboard::create() { return createAutoreleased<EventListenerKeyboard>(); }

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    for (auto& [id, t] : touches_) delete t;
}

// The dispatcher holds one reference per registration, and a listener already registered is left
// as it is. Priority 0 marks it as ordered by its node's place in the scene.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) return;
    listener->retain();
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->registered_) return;
    if (priority == 0) priority = 1;  // 0 is reserved for the scene graph
    listener->retain();
    listener->registered_ = true;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    // The bookkeeping is finished before release(), which may destroy the listener.
    listeners_.erase(it);
    listener->registered_ = false;
    listener->node_ = nullptr;
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    // Collected first because removeEventListener() erases from listeners_, which would break a
    // loop over it.
    std::vector<EventListener*> matching;
    for (EventListener* l : listeners_)
        if (l->node_ == node) matching.push_back(l);
    for (EventListener* l : matching) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    while (!listeners_.empty()) removeEventListener(listeners_.back());
}

// Fixed-priority listeners hear whatever scene is showing; the others need their node to be
// running.
bool EventDispatcher::canHear(const EventListener* l) const {
    if (!l->registered_ || !l->enabled_) return false;
    if (l->fixedPriority_ != 0) return true;
    return l->node_ && l->node_->isRunning();
}

std::vector<EventListener*> EventDispatcher::orderedListeners() const {
    // Scene-graph listeners: the node drawn last (in front) hears first.
    std::unordered_map<const Node*, size_t> drawOrder;
    size_t counter = 0;
    std::function<void(const Node*)> walk = [&](const Node* n) {
        const auto& children = n->getChildren();
        size_t i = 0;
        // Relies on children being sorted by z order. A parent P with A at z -1 and B at z 0
        // numbers A 0, P 1, B 2, so they hear in the order B, P, A.
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) walk(children[i]);
        drawOrder[n] = counter++;
        for (; i < children.size(); ++i) walk(children[i]);
    };
    if (Scene* scene = Director::getInstance()->getRunningScene()) walk(scene);

    std::vector<EventListener*> ordered;
    // Nodes outside the running scene have no draw number, so their listeners are left out.
    for (EventListener* l : listeners_)
        if (canHear(l) && (l->fixedPriority_ != 0 || drawOrder.count(l->node_))) ordered.push_back(l);
    // Negative fixed priorities come first, then node listeners by negated draw number, then
    // positive priorities; lower values lead within a group. Priority -5, a node drawn as number 7
    // and priority 3 rank as {0, -5}, {1, -7} and {2, 3}.
    auto rank = [&](const EventListener* l) -> std::pair<int, long long> {
        if (l->fixedPriority_ < 0) return {0, l->fixedPriority_};
        if (l->fixedPriority_ > 0) return {2, l->fixedPriority_};
        return {1, -static_cast<long long>(drawOrder[l->node_])};
    };
    std::stable_sort(ordered.begin(), ordered.end(), [&](const EventListener* a, const EventListener* b) {
        const auto ra = rank(a), rb = rank(b);
        if (ra != rb) return ra < rb;
        return a->order_ > b->order_;  // the later of two listeners on one node hears first
    });
    return ordered;
}

void EventDispatcher::setEnabled(bool on) {
    const bool wasOn = enabled_;
    enabled_ = on;
    // Cancelling is tied to the change from on to off, so switching off twice does not cancel
    // twice.
    if (wasOn && !on) cancelClaimedTouches();
}

void EventDispatcher::cancelClaimedTouches() {
    // The touches stay in `touches_` (a dispatch in progress may be holding one); they are freed
    // when they end.
    for (const auto& [id, touch] : touches_) cancelled_.insert(id);
    std::vector<EventListenerTouchOneByOne*> claiming;
    for (EventListener* l : listeners_)
        if (auto* one = dynamic_cast<EventListenerTouchOneByOne*>(l))
            if (!one->claimed_.empty()) claiming.push_back(one);
    // A cancel handler may remove listeners, so the collected ones are kept alive until the loop
    // is over.
    for (auto* one : claiming) one->retain();
    Event event;
    for (auto* one : claiming) {
        // The claims are emptied before the callbacks, so a handler finds its touches already
        // given up.
        const std::vector<int> ids = std::exchange(one->claimed_, {});
        for (int id : ids) {
            auto it = touches_.find(id);
            if (it == touches_.end() || !one->registered_ || !one->onTouchCancelled) continue;
            event.setCurrentTarget(one->node_);
            one->onTouchCancelled(it->second, &event);
        }
    }
    for (auto* one : claiming) one->release();
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, const Vec2& worldLocation, const Vec2& viewLocation) {
    if (!enabled_) {
        // Input is off: a touch that began earlier ends silently so nothing stays claimed.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            cancelled_.erase(id);
            auto it = touches_.find(id);
            if (it != touches_.end()) {
                delete it->second;
                touches_.erase(it);
            }
            for (EventListener* l : listeners_)
                if (auto* one = dynamic_cast<EventListenerTouchOneByOne*>(l))
                    one->claimed_.erase(std::remove(one->claimed_.begin(), one->claimed_.end(), id), one->claimed_.end());
        }
        return;
    }
    // A cancelled id stays silent for its remaining moves, and its Touch is freed when it ends; a
    // new began clears the mark.
    if (phase != TouchPhase::Began && cancelled_.count(id)) {
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            cancelled_.erase(id);
            auto it = touches_.find(id);
            if (it != touches_.end()) {
                delete it->second;
                touches_.erase(it);
            }
        }
        return;
    }
    // Indexing creates a null entry for an unknown id, which is erased again below unless this is
    // a began.
    Touch*& touch = touches_[id];
    if (phase == TouchPhase::Began) {
        cancelled_.erase(id);
        delete touch;
        touch = new Touch();
    } else if (!touch) {
        touches_.erase(id);
        return;  // moved or ended without a began we saw
    }
    touch->setTouchInfo(id, worldLocation, viewLocation);
    // A plain copy of the pointer, since handlers may change touches_ while `touch` refers into
    // it.
    Touch* const current = touch;

    const std::vector<EventListener*> ordered = orderedListeners();
    for (EventListener* l : ordered) l->retain();

    Event event;
    bool swallowed = false;
    for (EventListener* l : ordered) {
        auto* one = dynamic_cast<EventListenerTouchOneByOne*>(l);
        if (!one || !canHear(one)) continue;
        event.setCurrentTarget(one->node_);
        if (phase == TouchPhase::Began) {
            if (!enabled_) break;
            // A widget nobody can see (hidden, scale 0, or under such a node) takes no touch.
            if (one->node_ && !one->node_->isShownOnScreen()) continue;
            if (one->onTouchBegan && one->onTouchBegan(current, &event)) {
                if (!enabled_) {
                    // It switched input off itself: the touch it just took is cancelled too.
                    if (one->onTouchCancelled) one->onTouchCancelled(current, &event);
                    break;
                }
                one->claimed_.push_back(id);
                // A swallowing listener that claims the began ends the walk, so listeners behind
                // it cannot claim this touch and get none of its later phases.
                if (one->swallow_) swallowed = true;
            }
        } else {
            auto it = std::find(one->claimed_.begin(), one->claimed_.end(), id);
            if (it == one->claimed_.end()) continue;
            // The claim goes before the handler runs, so a handler that switches input off does
            // not also receive a cancel for a touch that has ended.
            if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) one->claimed_.erase(it);
            // Swallowing applies to later phases too, which keeps the touch from the all-at-once
            // listeners until it ends.
            if (one->swallow_) swallowed = true;
            auto& handler = phase == TouchPhase::Moved ? one->onTouchMoved
                            : phase == TouchPhase::Ended ? one->onTouchEnded : one->onTouchCancelled;
            if (handler) handler(current, &event);
        }
        if (swallowed || event.isStopped()) break;
    }

    if (!swallowed && !event.isStopped()) {
        // The list holds just the touch being dispatched, even when other touches are live.
        const std::vector<Touch*> touches{current};
        for (EventListener* l : ordered) {
            auto* all = dynamic_cast<EventListenerTouchAllAtOnce*>(l);
            if (!all || !canHear(all) || !enabled_) continue;
            event.setCurrentTarget(all->node_);
            auto& handler = phase == TouchPhase::Began   ? all->onTouchesBegan
                            : phase == TouchPhase::Moved ? all->onTouchesMoved
                            : phase == TouchPhase::Ended ? all->onTouchesEnded : all->onTouchesCancelled;
            if (handler) handler(touches, &event);
            if (event.isStopped()) break;
        }
    }
    for (EventListener* l : ordered) l->release();

    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        cancelled_.erase(id);
        auto it = touches_.find(id);
        // The pointer check covers handlers that dispatch the same id themselves: by now the entry
        // may be gone or hold a newer Touch.
        if (it != touches_.end() && it->second == current) {
            delete current;
            touches_.erase(it);
        }
    }
}

// Keys follow the same listener order as touches but have no claims: keyboard listeners hear in
// turn until one stops the event or input is switched off.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!enabled_) return;
    const std::vector<EventListener*> ordered = orderedListeners();
    for (EventListener* l : ordered) l->retain();
    Event event;
    for (EventListener* l : ordered) {
        auto* keyboard = dynamic_cast<EventListenerKeyboard*>(l);
        if (!keyboard || !canHear(keyboard) || !enabled_) continue;
        event.setCurrentTarget(keyboard->node_);
        auto& handler = pressed ? keyboard->onKeyPressed : keyboard->onKeyReleased;
        if (handler) handler(key, &event);
        if (event.isStopped()) break;
    }
    for (EventListener* l : ordered) l->release();
}

}  // namespace engine
