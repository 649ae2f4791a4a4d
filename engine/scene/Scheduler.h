// Per-frame updates and timed callbacks, ticked once per frame by the director.
// Timers belong to a target (usually a node) and a key; scheduling a key that is still pending
// replaces it, a callback may unschedule itself, and a paused target's timers do not run.
// performFunctionInMainThread is the one thread-safe entry: worker threads hand results here.
#pragma once
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

using SchedulerFunc = std::function<void(float dt)>;

// Repeat count meaning "until unscheduled".
constexpr unsigned kRepeatForever = UINT_MAX - 1;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    // Runs `callback` after `delay` seconds, then every `interval` seconds, `repeat` more times
    // (repeat 0 = once; kRepeatForever = until unscheduled). An interval of 0 means every frame.
    void schedule(SchedulerFunc callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(SchedulerFunc callback, void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // The per-frame update of a target; lower priority values run first, ties in order added.
    void scheduleUpdate(SchedulerFunc update, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Thread-safe: `fn` runs on the main thread at the start of the next update() (the same
    // queue as engine::runOnMainThread).
    void performFunctionInMainThread(std::function<void()> fn);

    // Game-time speed multiplier (1 = normal).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

private:
    struct Timer {
        SchedulerFunc callback;
        std::string key;
        float interval = 0, delay = 0;
        double elapsed = 0;  // double: a long run of frame steps must not drift
        unsigned repeat = 0, timesExecuted = 0;
        bool useDelay = false, dead = false;
        uint64_t order = 0;
    };
    struct Update {
        SchedulerFunc callback;
        void* target = nullptr;
        int priority = 0;
        uint64_t order = 0;
        bool dead = false;
    };

    // Fires a timer for this frame; returns false once it has run its last time.
    bool stepTimer(Timer& t, float dt);

    std::map<void*, std::vector<std::shared_ptr<Timer>>> timers_;
    std::vector<std::shared_ptr<Update>> updates_;
    std::map<void*, bool> paused_;  // targets whose timers and update are on hold
    float timeScale_ = 1.0f;
    uint64_t nextOrder_ = 0;
    bool updatesDirty_ = false;
};

}  // namespace engine
