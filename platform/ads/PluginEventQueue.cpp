/*
 * Runs queued callbacks one per scheduler tick, from a repeating timer that push() starts and
 * deliverOne() stops when it finds the queue empty. Delayed events bypass that queue: each has a
 * one-shot timer of its own.
 */
#include "platform/ads/PluginEventQueue.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace platform {

void PluginEventQueue::push(std::function<void()> event) {
    events_.push_back(std::move(event));
    // Scheduling the key again replaces a pending timer, so this also revives a queue whose
    // timer a director reset dropped.
    engine::Director::getInstance()->getScheduler()->schedule([this](float) { deliverOne(); }, this, 0.0f,
                                                              engine::kRepeatForever, 0.0f, false, key_);
}

void PluginEventQueue::pushAfter(float delaySeconds, std::function<void()> event) {
    ++delayed_;
    const unsigned generation = generation_;
    // The growing serial gives each delayed event its own key; a shared key would make a new timer
    // replace the one still waiting.
    const std::string key = key_ + ".after." + std::to_string(++delayedSerial_);
    engine::Director::getInstance()->getScheduler()->schedule(
        [this, generation, event = std::move(event)](float) {
            if (generation != generation_) return;  // cleared meanwhile
            --delayed_;
            event();
        },
        this, 0.0f, 0, delaySeconds > 0 ? delaySeconds : 0.0f, false, key);
}

void PluginEventQueue::clear() {
    events_.clear();
    delayed_ = 0;
    // A delayed event from before this point no longer matches, so it neither runs nor lowers the
    // unsigned delayed_ below 0.
    ++generation_;
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void PluginEventQueue::deliverOne() {
    if (events_.empty()) {
        engine::Director::getInstance()->getScheduler()->unschedule(key_, this);
        return;
    }
    // Taken out of the queue before it runs, since the event may itself push more or clear the
    // queue.
    std::function<void()> event = std::move(events_.front());
    events_.pop_front();
    event();
}

}  // namespace platform
