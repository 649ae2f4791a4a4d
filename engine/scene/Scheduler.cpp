#include "Scheduler.h"

#include <algorithm>

#include "engine/base/MainThread.h"

namespace engine {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(SchedulerFunc callback, void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    auto& entry = timers_[target];
    if (paused) paused_[target] = true;
    for (auto& t : entry) {
        if (t->key == key && !t->dead) t->dead = true;  // a pending key is replaced, never doubled
    }
    auto timer = std::make_shared<Timer>();
    timer->callback = std::move(callback);
    timer->key = key;
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    timer->useDelay = delay > 0.0f;
    timer->order = nextOrder_++;
    entry.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    auto it = timers_.find(target);
    if (it == timers_.end()) return;
    for (auto& t : it->second)
        if (t->key == key) t->dead = true;
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    auto it = timers_.find(target);
    if (it == timers_.end()) return false;
    for (auto& t : it->second)
        if (t->key == key && !t->dead) return true;
    return false;
}

void Scheduler::scheduleUpdate(SchedulerFunc update, void* target, int priority, bool paused) {
    for (auto& u : updates_)
        if (u->target == target) u->dead = true;
    auto u = std::make_shared<Update>();
    u->callback = std::move(update);
    u->target = target;
    u->priority = priority;
    u->order = nextOrder_++;
    updates_.push_back(std::move(u));
    updatesDirty_ = true;
    if (paused) paused_[target] = true;
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& u : updates_)
        if (u->target == target) u->dead = true;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    auto it = timers_.find(target);
    if (it != timers_.end())
        for (auto& t : it->second) t->dead = true;
    unscheduleUpdate(target);
    paused_.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto& [target, entry] : timers_)
        for (auto& t : entry) t->dead = true;
    for (auto& u : updates_) u->dead = true;
    paused_.clear();
}

void Scheduler::pauseTarget(void* target) { paused_[target] = true; }

void Scheduler::resumeTarget(void* target) { paused_.erase(target); }

bool Scheduler::isTargetPaused(void* target) const {
    auto it = paused_.find(target);
    return it != paused_.end() && it->second;
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) { runOnMainThread(std::move(fn)); }

namespace {
// Sixty steps of 1/60 s add up to a hair under 1 s in floats; a timer that close to its time
// fires in this frame, not one frame late.
constexpr double kTimerTolerance = 1e-5;
}  // namespace

bool Scheduler::stepTimer(Timer& t, float dt) {
    t.elapsed += dt;
    if (t.useDelay) {
        if (t.elapsed + kTimerTolerance < t.delay) return true;
        t.elapsed -= t.delay;
        t.useDelay = false;
        t.callback(t.delay);  // first run after the delay
        ++t.timesExecuted;
        return t.repeat == kRepeatForever || t.timesExecuted <= t.repeat;
    }
    if (t.elapsed + kTimerTolerance < t.interval) return true;
    const double passed = t.elapsed;
    // The time past this run counts towards the next one, so a repeating timer keeps its beat.
    t.elapsed = t.interval > 0 ? t.elapsed - t.interval : 0.0;
    t.callback(t.interval > 0 ? t.interval : static_cast<float>(passed));
    ++t.timesExecuted;
    return t.repeat == kRepeatForever || t.timesExecuted <= t.repeat;
}

void Scheduler::update(float dt) {
    dt *= timeScale_;
    drainMainThreadQueue();

    // Per-frame updates, by priority then age. Work on a snapshot so callbacks may add or remove.
    if (updatesDirty_) {
        std::stable_sort(updates_.begin(), updates_.end(), [](const auto& a, const auto& b) {
            return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
        });
        updatesDirty_ = false;
    }
    const auto updates = updates_;
    for (const auto& u : updates) {
        if (u->dead || isTargetPaused(u->target)) continue;
        u->callback(dt);
    }

    // Timers in the order they were scheduled, across targets.
    std::vector<std::pair<void*, std::shared_ptr<Timer>>> due;
    for (auto& [target, entry] : timers_) {
        if (isTargetPaused(target)) continue;
        for (auto& t : entry)
            if (!t->dead) due.emplace_back(target, t);
    }
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.second->order < b.second->order; });
    for (auto& [target, t] : due) {
        if (t->dead || isTargetPaused(target)) continue;  // removed or paused by an earlier callback
        if (!stepTimer(*t, dt)) t->dead = true;
    }

    // Sweep what died this frame.
    for (auto it = timers_.begin(); it != timers_.end();) {
        auto& v = it->second;
        v.erase(std::remove_if(v.begin(), v.end(), [](const auto& t) { return t->dead; }), v.end());
        if (v.empty()) it = timers_.erase(it);
        else ++it;
    }
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const auto& u) { return u->dead; }),
                   updates_.end());
}

}  // namespace engine
