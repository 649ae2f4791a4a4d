// Runs the actions of every node once per frame, in the order they were run.
// An action may start or stop actions (its own node's too) while it steps: the stepping action
// stays alive until its step returns, and an action stopped mid-frame never steps again.
#pragma once
#include <cstddef>
#include <map>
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
    struct Entry {
        std::vector<Action*> actions;  // null slots are stopped actions awaiting the sweep
        bool paused = false;
        size_t live = 0;
        unsigned long long order = 0;
    };
    void sweep(Node* target);
    std::map<const Node*, Entry> targets_;
    unsigned long long nextOrder_ = 0;
    int updating_ = 0;
};

}  // namespace engine
