// Delivers a plug-in's events on the main thread, one per frame, in the order they were queued,
// the way an SDK calls its listener back on later frames. Driven by the director's scheduler.
#pragma once
#include <deque>
#include <functional>
#include <string>

namespace platform {

class PluginEventQueue {
public:
    // `key` names the queue's timers; the queue must outlive them (the plug-ins are singletons).
    explicit PluginEventQueue(std::string key) : key_(std::move(key)) {}
    PluginEventQueue(const PluginEventQueue&) = delete;
    PluginEventQueue& operator=(const PluginEventQueue&) = delete;

    // `event` runs on a later frame, after every event queued before it.
    void push(std::function<void()> event);
    // `event` runs once after `delaySeconds` of game time (at the earliest on the next frame).
    void pushAfter(float delaySeconds, std::function<void()> event);
    void clear();
    bool empty() const { return events_.empty() && delayed_ == 0; }

private:
    void deliverOne();

    std::string key_;
    std::deque<std::function<void()>> events_;
    unsigned delayed_ = 0;       // delayed events still waiting
    unsigned generation_ = 0;    // clear() drops delayed events queued before it
    unsigned delayedSerial_ = 0;
};

}  // namespace platform
