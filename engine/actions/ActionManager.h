// Runs the actions of every node once per frame, in the order the nodes first ran an action.
// An action may start or stop actions (its own node's too) while it steps: the stepping action
// and its node stay alive until its step returns, an action stopped mid-frame never steps again,
// and one stopped from inside its own step finishes the instant steps due in that tick first
// (calls, and composites made only of instant actions: a sequence of calls, a repeat of a call,
// an instant action aimed at another node), then starts nothing timed.
// Actions run during the frame's pass take their first (zero-time) step in that same pass, so
// their leading instant steps happen in the tick they were started; their time counts from the
// next frame, like that of actions run anywhere else.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void removeAllActions();

    void update(float dt);

private:
    struct Slot {
        Action* action = nullptr;  // null: stopped, awaiting the sweep
        bool fresh = false;        // run during the current pass; takes its zero-time step later
    };
    struct Entry {
        Node* target = nullptr;
        std::vector<Slot> slots;
        size_t live = 0;
        bool paused = false;
    };
    Entry* find(const Node* target) const;
    // Drops the action held in `slot`: stops and releases it, or, while it is the one stepping,
    // leaves that to the update loop.
    void drop(Entry& entry, Slot& slot);
    // Steps the action in slot `index` of `entry`; returns false when the entry went away.
    void stepSlot(Entry* entry, size_t index, float dt);
    void sweep();

    std::vector<std::unique_ptr<Entry>> entries_;  // in the order the targets first ran an action
    std::unordered_map<const Node*, Entry*> index_;
    Action* stepping_ = nullptr;
    bool steppingDropped_ = false;
    // Set while the stepping action's run has been stopped from inside its step; every action run
    // here, and every part of it, reads this flag.
    bool stopRequested_ = false;
    int updating_ = 0;
    int holdSweep_ = 0;
    bool anyFresh_ = false;
    bool needsSweep_ = false;  // some slot emptied or marked fresh since the last sweep
};

}  // namespace engine
