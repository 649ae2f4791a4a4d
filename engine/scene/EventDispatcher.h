// Touch and key input. Listeners attach to a node (scene-graph priority: the node drawn in front
// hears first) or take a fixed priority. One-by-one touch listeners (widgets, menus) claim a
// touch by returning true from began and may swallow it; all-at-once listeners (the screens) get
// the touches nobody swallowed. A one-by-one listener whose node is not shown on screen (hidden,
// scale 0, or under such a node) takes no new touch. Listeners of nodes outside the running
// scene hear nothing, and setEnabled(false) blocks touches, keys and menus alike; it cancels the
// touches listeners had claimed (their onTouchCancelled runs at once), and the rest of such a
// touch goes to nobody, even if input comes back before the finger lifts.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Node;

class Touch {
public:
    int getId() const { return id_; }
    // World (design) coordinates, y up.
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // Window pixels, origin top-left.
    Vec2 getLocationInView() const { return locationInView_; }
    void setTouchInfo(int id, const Vec2& location, const Vec2& locationInView);

private:
    int id_ = 0;
    Vec2 location_, previous_, start_, locationInView_;
    bool started_ = false;
};

class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* n) { currentTarget_ = n; }

private:
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_BACK = 6,  // the hardware back key; the backends map Escape and Backspace to it
};

class EventListener : public Ref {
public:
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    Node* getAssociatedNode() const { return node_; }

protected:
    friend class EventDispatcher;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned long long order_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved, onTouchEnded, onTouchCancelled;
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<int> claimed_;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    bool init() { return true; }
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan, onTouchesMoved, onTouchesEnded,
        onTouchesCancelled;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }
    std::function<void(KeyCode, Event*)> onKeyPressed, onKeyReleased;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
public:
    ~EventDispatcher();
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Lower values hear first; fixed listeners hear after the scene graph ones when > 0, before when < 0.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();

    // The one global input switch.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }

    // Called by the backends and the driver: touches in world coordinates plus window pixels.
    void dispatchTouch(TouchPhase phase, int id, const Vec2& worldLocation, const Vec2& viewLocation);
    void dispatchKey(KeyCode key, bool pressed);

    size_t listenerCount() const { return listeners_.size(); }

private:
    std::vector<EventListener*> orderedListeners() const;
    bool canHear(const EventListener* l) const;
    void cancelClaimedTouches();
    std::vector<EventListener*> listeners_;
    std::map<int, Touch*> touches_;
    std::set<int> cancelled_;  // touches cancelled by the switch, ignored until they end
    unsigned long long nextOrder_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
