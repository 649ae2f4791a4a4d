/*
 * Tests the queue that carries work to whichever thread drains it. Tasks are posted from workers
 * or from a running task, wait until a drain, and the drain returns how many it ran. The queue is
 * shared by the whole process, so the fixture empties it before each test.
 */
#include "engine/base/MainThread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

namespace {

class MainThreadTest : public ::testing::Test {
protected:
    void SetUp() override { engine::drainMainThreadQueue(); }
};

TEST_F(MainThreadTest, WorkFromManyThreadsRunsOnTheDrainingThreadInQueueOrderPerThread) {
    const int kThreads = 8, kEach = 200;
    // The tasks write seen and ranOn without a lock. That holds because the workers are joined
    // first and one thread then runs every task.
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t, &seen, &ranOn] {
            for (int i = 0; i < kEach; ++i)
                engine::runOnMainThread([t, i, &seen, &ranOn] {
                    seen[t].push_back(i);
                    ranOn.push_back(std::this_thread::get_id());
                });
        });
    for (auto& w : workers) w.join();
    EXPECT_EQ(engine::pendingMainThreadTasks(), size_t(kThreads * kEach));
    EXPECT_EQ(engine::drainMainThreadQueue(), size_t(kThreads * kEach));
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(kEach));
        // Order is checked within one worker's tasks; how the workers interleave is left open.
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(seen[t][i], i);
    }
    for (const auto& id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(MainThreadTest, WorkQueuedWhileDrainingWaitsForTheNextFrame) {
    std::vector<std::string> order;
    engine::runOnMainThread([&order] {
        order.push_back("first");
        engine::runOnMainThread([&order] { order.push_back("queued by first"); });
    });
    // A drain runs what was waiting when it began, so a task that queues another cannot prolong
    // the current frame.
    EXPECT_EQ(engine::drainMainThreadQueue(), 1u);
    EXPECT_EQ(order, std::vector<std::string>{"first"});
    EXPECT_EQ(engine::drainMainThreadQueue(), 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "queued by first"}));
    EXPECT_EQ(engine::drainMainThreadQueue(), 0u);
}

TEST_F(MainThreadTest, AThrowingTaskIsLoggedAndTheOthersStillRun) {
    engine::LogCapture logs;
    bool laterRan = false;
    engine::runOnMainThread([] { throw std::runtime_error("bad answer"); });
    engine::runOnMainThread([&laterRan] { laterRan = true; });
    // The task that threw is counted too, hence 2.
    EXPECT_EQ(engine::drainMainThreadQueue(), 2u);
    EXPECT_TRUE(laterRan);
    EXPECT_TRUE(logs.contains("bad answer"));
}

}  // namespace
