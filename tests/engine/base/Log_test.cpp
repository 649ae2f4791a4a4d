/*
 * Checks that a capture collects formatted lines while another thread is logging, and that a sink
 * which logs is not called again from inside itself.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/base/Log.h"

using namespace engine;

TEST(Log, CapturesFormattedLinesFromEveryThread) {
    LogCapture capture;
    log("Call Reset Scale Retio %f", 0.5);
    std::thread worker([] {
        for (int i = 0; i < 100; ++i) log("worker line %d", i);
    });
    for (int i = 0; i < 100; ++i) (void)capture.contains("worker line 99");  // reading while it writes
    worker.join();
    EXPECT_TRUE(capture.contains("Call Reset Scale Retio 0.500000"));
    // One line from this thread plus 100 from the worker; the join above makes the count final.
    EXPECT_EQ(capture.lines().size(), 101u);
}

TEST(Log, ASinkThatLogsDoesNotReenterItself) {
    int calls = 0;
    setLogSink([&](const std::string&) {
        ++calls;
        log("logged from inside the sink");
    });
    log("outer");
    setLogSink(nullptr);
    EXPECT_EQ(calls, 1);
}
