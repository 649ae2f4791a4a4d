/*
 * Keeps one process-wide queue of functions behind a mutex; a drain runs them on whichever thread
 * calls it.
 */
#include "MainThread.h"

#include <deque>
#include <exception>
#include <mutex>

#include "Log.h"

namespace engine {
namespace {

struct TaskQueue {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
};

TaskQueue& queue() {
    static TaskQueue q;
    return q;
}

}  // namespace

void runOnMainThread(std::function<void()> fn) {
    // An empty function would throw when called, so it is not queued.
    if (!fn) return;
    TaskQueue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.tasks.push_back(std::move(fn));
}

size_t drainMainThreadQueue() {
    TaskQueue& q = queue();
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        // Swapping under the lock and running after it lets a task queue more work without
        // deadlock. That work lands in the emptied queue, so a task that queues itself again
        // cannot keep this drain going.
        batch.swap(q.tasks);
    }
    for (auto& task : batch) {
        // One faulty handler must not swallow the answers queued behind it.
        try {
            task();
        } catch (const std::exception& e) {
            log("Main-thread task failed: %s", e.what());
        } catch (...) {
            log("Main-thread task failed with an unknown exception");
        }
    }
    return batch.size();
}

size_t pendingMainThreadTasks() {
    TaskQueue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.tasks.size();
}

}  // namespace engine
