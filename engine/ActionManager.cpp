/*
 * Keeps a list of retained actions for each target and steps them once per update, dropping those
 * that finish. Adding an action retains and starts it; removing one empties its slot, stops it and
 * releases it. Slots emptied during an update stay as nulls, so that the indices of the running
 * loop hold, and are erased when the loop ends. A target whose list becomes empty loses its entry,
 * and with it its paused state and its place in the order.
 */
#include "ActionManager.h"

#include <algorithm>
#include <utility>

#include "Action.h"
#include "Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto [it, inserted] = targets_.try_emplace(target);
    Entry& e = it->second;
    // The paused argument counts only for a new entry; a target that already has one keeps its own
    // state.
    if (inserted) {
        e.paused = paused;
        e.order = nextOrder_++;
    }
    action->retain();
    e.actions.push_back(action);
    ++e.live;
    // Starting comes last, so calls made from startWithTarget already find the action listed and
    // counted.
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& [target, e] : targets_) {
        for (auto& slot : e.actions) {
            if (slot == action) {
                // The slot is emptied before stop, so a nested removal cannot find the action and
                // release it twice.
                slot = nullptr;
                --e.live;
                action->stop();
                action->release();
                sweep(const_cast<Node*>(target));
                // The sweep may have erased the entry both loops are walking, so the search must
                // end here.
                return;
            }
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    // Take them out first: stopping one must not see the others.
    std::vector<Action*> actions;
    for (auto& slot : it->second.actions)
        if (slot) actions.push_back(std::exchange(slot, nullptr));
    it->second.live = 0;
    for (Action* a : actions) {
        a->stop();
        a->release();
    }
    sweep(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (Action* a : it->second.actions)
        if (a && a->getTag() == tag) {
            removeAction(a);
            return;
        }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    // Collected first, because each removeAction may shrink the list or erase the entry.
    std::vector<Action*> matching;
    for (Action* a : it->second.actions)
        if (a && a->getTag() == tag) matching.push_back(a);
    for (Action* a : matching) removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return nullptr;
    for (Action* a : it->second.actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? 0 : it->second.live;
}

void ActionManager::pauseTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}

void ActionManager::removeAllActions() {
    // The keys are copied because removing a target's actions can erase its map entry.
    std::vector<Node*> targets;
    for (auto& [t, e] : targets_) targets.push_back(const_cast<Node*>(t));
    for (Node* t : targets) removeAllActionsFromTarget(t);
    targets_.clear();
}

void ActionManager::sweep(Node* target) {
    if (updating_) return;  // the update loop sweeps when it is done
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    auto& v = it->second.actions;
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    if (v.empty()) targets_.erase(it);
}

void ActionManager::update(float dt) {
    ++updating_;
    // Targets in the order they first ran an action; targets added now wait for the next frame.
    std::vector<std::pair<unsigned long long, const Node*>> order;
    order.reserve(targets_.size());
    for (auto& [t, e] : targets_) order.emplace_back(e.order, t);
    // The map is sorted by node address; the unique order numbers restore the order of creation.
    std::sort(order.begin(), order.end());
    for (auto& [ord, target] : order) {
        (void)ord;
        auto it = targets_.find(target);
        // Pause is read once per target, so pausing it from its own action's step takes effect on
        // the next update.
        if (it == targets_.end() || it->second.paused) continue;
        // Index loop: actions run now by a step are stepped in this same pass.
        for (size_t i = 0; i < it->second.actions.size(); ++i) {
            Action* a = it->second.actions[i];
            if (!a) continue;
            // This extra reference keeps the action valid for the checks below even if its step
            // removes it from the manager.
            a->retain();
            a->step(dt);
            // The step may have cleared the map, so the entry is looked up again before it is
            // used.
            auto again = targets_.find(target);
            if (again == targets_.end()) {
                a->release();
                break;
            }
            it = again;
            // Still ours (not stopped during its own step) and finished: drop it in this tick.
            if (i < it->second.actions.size() && it->second.actions[i] == a && a->isDone()) {
                it->second.actions[i] = nullptr;
                --it->second.live;
                a->stop();
                a->release();
            }
            a->release();
        }
    }
    --updating_;
    // A list of null, B, null shrinks to B; a list of nulls alone goes together with its entry.
    for (auto it = targets_.begin(); it != targets_.end();) {
        auto& v = it->second.actions;
        v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
        if (v.empty()) it = targets_.erase(it);
        else ++it;
    }
}

}  // namespace engine
