// The settings store's writer thread: the caller never waits for the disk, jobs handed over while
// one is being written collapse into the newest, and what lands is in the order it was handed over.
#include "engine/base/BackgroundFileWriter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "engine/support/TempDir.h"

namespace {

std::string readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Holds the writer inside a job until the test lets it go.
class Gate {
public:
    void waitOpen() {
        std::unique_lock<std::mutex> lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void waitEntered() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return entered_; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false, open_ = false;
};

TEST(BackgroundFileWriter, HandingOverNeverWaitsAndJobsWaitingTogetherCollapseIntoTheNewest) {
    testsupport::TempDir dir;
    const std::string file = dir.file("store.json");
    engine::BackgroundFileWriter writer("Test");
    Gate gate;
    std::mutex madeMutex;
    std::vector<std::string> made;
    auto job = [&](const std::string& text, bool hold) {
        return [&, text, hold] {
            if (hold) gate.waitOpen();
            std::lock_guard<std::mutex> lock(madeMutex);
            made.push_back(text);
            return text;
        };
    };
    writer.submit(file, job("first", true));
    gate.waitEntered();  // the writer is stuck inside the first job; the caller is not
    writer.submit(file, job("second", false));
    writer.submit(file, job("third", false));
    writer.submit(file, job("fourth", false));
    EXPECT_EQ(readRaw(file), "");
    gate.open();
    EXPECT_TRUE(writer.wait());
    EXPECT_EQ(readRaw(file), "fourth");
    EXPECT_EQ(made, (std::vector<std::string>{"first", "fourth"}));
}

TEST(BackgroundFileWriter, DestroyingTheWriterFinishesWhatWasHandedOver) {
    testsupport::TempDir dir;
    const std::string file = dir.file("store.json");
    {
        engine::BackgroundFileWriter writer("Test");
        writer.submit(file, [] { return std::string(200000, 'x'); });
    }
    EXPECT_EQ(readRaw(file), std::string(200000, 'x'));
}

TEST(BackgroundFileWriter, AForkedChildWritesWithAWriterOfItsOwn) {
    testsupport::TempDir dir;
    engine::BackgroundFileWriter writer("Test");
    writer.submit(dir.file("parent.json"), [] { return std::string(300000, 'p'); });
    const pid_t child = ::fork();  // waits for the parent's write, so the child inherits no job
    ASSERT_GE(child, 0);
    if (child == 0) {
        writer.submit(dir.file("child.json"), [] { return std::string("child"); });
        ::_exit(writer.wait() && readRaw(dir.file("child.json")) == "child" ? 0 : 1);
    }
    EXPECT_EQ(readRaw(dir.file("parent.json")), std::string(300000, 'p'));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    writer.submit(dir.file("parent.json"), [] { return std::string("again"); });
    EXPECT_TRUE(writer.wait());
    EXPECT_EQ(readRaw(dir.file("parent.json")), "again");
}

}  // namespace
