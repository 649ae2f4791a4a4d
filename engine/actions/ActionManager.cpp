#include "ActionManager.h"

#include <algorithm>
#include <utility>

#include "Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Actions that start actions that start actions... all in zero time: past this many rounds in one
// frame the rest wait for the next frame rather than spin for ever.
constexpr int kMaxZeroTimeRounds = 64;
}  // namespace

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->getTarget()) {
        // One action object holds the state of one run; running it twice at once would mix them.
        log("ActionManager: an action that is already running was run again; running a copy");
        action = action->clone();
        if (!action) return;
    }
    Entry* e = find(target);
    if (!e) {
        entries_.push_back(std::make_unique<Entry>());
        e = entries_.back().get();
        e->target = target;
        e->paused = paused;
        index_[target] = e;
    } else if (e->live == 0) {
        e->paused = paused;  // a node that ran out of actions takes its current state
    }
    action->retain();
    e->slots.push_back(Slot{action, updating_ > 0});
    if (updating_ > 0) anyFresh_ = needsSweep_ = true;
    ++e->live;
    action->stopFlag_ = &stopRequested_;
    action->startWithTarget(target);
}

void ActionManager::drop(Entry& entry, Slot& slot) {
    Action* a = std::exchange(slot.action, nullptr);
    if (!a) return;
    --entry.live;
    needsSweep_ = true;
    if (a == stepping_) {
        // Stopped from inside its own step: it finishes the instant steps due now, then the
        // update loop stops and releases it.
        steppingDropped_ = true;
        stopRequested_ = true;
        return;
    }
    a->stop();
    a->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto dropFrom = [&](Entry* e) {
        if (!e) return false;
        for (Slot& s : e->slots)
            if (s.action == action) {
                drop(*e, s);
                return true;
            }
        return false;
    };
    if (!dropFrom(find(action->getOriginalTarget()))) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (dropFrom(entries_[i].get())) break;
    }
    sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    // Take them out first: stopping one may run code that looks at the others.
    std::vector<Action*> actions;
    for (Slot& s : e->slots)
        if (s.action) {
            actions.push_back(std::exchange(s.action, nullptr));
            --e->live;
            needsSweep_ = true;
        }
    for (Action* a : actions) {
        if (a == stepping_) {
            steppingDropped_ = true;
            stopRequested_ = true;
            continue;
        }
        a->stop();
        a->release();
    }
    sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (Slot& s : e->slots)
        if (s.action && s.action->getTag() == tag) {
            drop(*e, s);
            break;
        }
    sweep();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    std::vector<Action*> matching;
    for (const Slot& s : e->slots)
        if (s.action && s.action->getTag() == tag) matching.push_back(s.action);
    for (Action* a : matching) removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* e = find(target);
    if (!e) return nullptr;
    for (const Slot& s : e->slots)
        if (s.action && s.action->getTag() == tag) return s.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* e = find(target);
    return e ? e->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::removeAllActions() {
    ++holdSweep_;  // stopping an action may free nodes; the list must not shrink under this loop
    for (size_t i = 0; i < entries_.size(); ++i)
        if (Node* target = entries_[i]->target) removeAllActionsFromTarget(target);
    --holdSweep_;
    sweep();
}

void ActionManager::sweep() {
    if (updating_ > 0 || holdSweep_ > 0) return;  // the loop in progress sweeps when it is done
    if (!needsSweep_) return;
    needsSweep_ = false;
    for (auto& e : entries_) {
        e->slots.erase(std::remove_if(e->slots.begin(), e->slots.end(), [](const Slot& s) { return !s.action; }),
                       e->slots.end());
        for (Slot& s : e->slots) s.fresh = false;
        if (e->slots.empty() && e->target) {
            index_.erase(e->target);
            e->target = nullptr;
        }
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->target; }),
                   entries_.end());
}

void ActionManager::stepSlot(Entry* e, size_t index, float dt) {
    Action* a = e->slots[index].action;
    a->retain();
    stepping_ = a;
    steppingDropped_ = false;
    a->step(dt);
    stepping_ = nullptr;
    stopRequested_ = false;
    if (steppingDropped_) {
        steppingDropped_ = false;
        a->stop();
        a->release();  // the reference the slot held
    } else if (a->isDone() && index < e->slots.size() && e->slots[index].action == a) {
        // Finished: it no longer counts from this tick on.
        e->slots[index].action = nullptr;
        --e->live;
        needsSweep_ = true;
        a->stop();
        a->release();
    }
    a->release();
}

void ActionManager::update(float dt) {
    ++updating_;
    // Entries are never freed while updating (only at the sweep), so Entry pointers stay valid;
    // targets added during the pass sit past `count` and take only zero-time steps this frame.
    const size_t count = entries_.size();
    for (size_t k = 0; k < count; ++k) {
        Entry* e = entries_[k].get();
        if (!e->target || e->live == 0 || e->paused) continue;
        Node* node = e->target;
        node->retain();  // a step may remove the node from its parent; it lives until we are done
        const size_t slots = e->slots.size();
        for (size_t i = 0; i < slots && !e->paused; ++i) {
            if (!e->slots[i].action || e->slots[i].fresh) continue;
            stepSlot(e, i, dt);
        }
        node->release();
    }

    // Zero-time first steps of the actions run during this pass, in the order they were run.
    int round = 0;
    for (; anyFresh_ && round < kMaxZeroTimeRounds; ++round) {
        anyFresh_ = false;
        const size_t entryCount = entries_.size();
        for (size_t k = 0; k < entryCount; ++k) {
            Entry* e = entries_[k].get();
            if (!e->target || e->live == 0 || e->paused) continue;
            Node* node = e->target;
            node->retain();
            const size_t slots = e->slots.size();
            for (size_t i = 0; i < slots && !e->paused; ++i) {
                if (!e->slots[i].action || !e->slots[i].fresh) continue;
                e->slots[i].fresh = false;
                stepSlot(e, i, 0.0f);
            }
            node->release();
        }
    }
    if (anyFresh_) log("ActionManager: actions kept starting new actions; the rest start next frame");
    anyFresh_ = false;
    --updating_;
    sweep();
}

}  // namespace engine
