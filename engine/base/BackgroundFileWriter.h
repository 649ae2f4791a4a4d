// Writes a file on one worker thread so that the main thread never waits for the disk. A job makes
// its text on that thread and writes it atomically (a crash leaves the old file or the new one).
// A job handed over while another is waiting replaces it, since only the newest state matters:
// what reaches the disk is always a whole job, and jobs land in the order they were handed over.
// A fork() waits for the writes in hand; the child starts with a writer of its own.
#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine {

class BackgroundFileWriter {
public:
    using MakeText = std::function<std::string()>;

    // `owner` starts the log lines ("SettingsStore: cannot save ..."); `mode` is the files' permissions.
    explicit BackgroundFileWriter(std::string owner, unsigned mode = 0644);
    // Finishes the job in hand and the one waiting, then stops the thread.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    void submit(std::string path, MakeText makeText);
    // Blocks until every job handed over is on disk or has failed; false when the last one failed.
    bool wait();
    // The last finished write failed (a failing disk is logged once, not at every write).
    bool lastWriteFailed() const;
    // Forgets the failure of a file no longer written; waits for the jobs in hand first.
    void resetFailure();

private:
    struct Job {
        std::string path;
        MakeText makeText;
        unsigned mode;
    };
    struct State {
        std::mutex mutex;
        std::condition_variable wake, done;
        std::optional<Job> pending;
        bool writing = false;
        bool stopping = false;
        bool failed = false;
        bool failureLogged = false;
        bool idle() const { return !pending && !writing; }
    };
    static void run(State* state, const std::string* owner);
    static void beforeFork();
    static void afterForkInParent();
    static void afterForkInChild();

    const std::string owner_;
    const unsigned mode_;
    std::unique_ptr<State> state_;
    std::unique_ptr<std::thread> thread_;  // started with the first job
};

}  // namespace engine
