// Hands work from any thread to the main thread. runOnMainThread is thread-safe and only queues;
// drainMainThreadQueue, called once per frame by the scheduler (tests call it directly), runs the
// queued functions in the order they were queued. Work queued while draining waits for the next drain.
#pragma once
#include <cstddef>
#include <functional>

namespace engine {

void runOnMainThread(std::function<void()> fn);

// Runs what was queued before this call; returns how many functions ran. A function that throws is
// logged and the rest still run.
size_t drainMainThreadQueue();

size_t pendingMainThreadTasks();

}  // namespace engine
