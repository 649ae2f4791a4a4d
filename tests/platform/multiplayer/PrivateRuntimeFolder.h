// With no "MultiplayerServer" set, the game starts a private redis-server in the user's runtime
// folder and leaves it running for the next window. A test must neither touch the user's folder
// nor leave a process behind: this points the runtime folder (XDG_RUNTIME_DIR) at a fresh one for
// as long as it lives, and shuts down any server started there.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "engine/support/TempDir.h"
#include "platform/multiplayer/RedisConnection.h"

namespace testsupport {

class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder() {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        if (!path_.empty()) ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    }
    ~PrivateRuntimeFolder() {
        stopServer();
        if (hadOld_) ::setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string folder() const { return path_ + "/ludo"; }

    // Shuts down the private server started here, if any; true when one was started.
    bool stopServer() const {
        if (path_.empty()) return false;
        const std::string lockPath = folder() + "/multiplayer.lock";
        const std::string pidFile = folder() + "/multiplayer.pid";
        std::error_code ignored;
        if (!std::filesystem::exists(lockPath, ignored)) return false;  // nobody started one here
        // A starter holds the lock while its server comes up: wait until it is done (or dead).
        const int lock = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
        if (lock >= 0) ::flock(lock, LOCK_EX);
        // A starter killed just after the spawn leaves a server that is still coming up.
        pid_t pid = 0;
        for (int i = 0; i < 150 && pid <= 0; ++i) {
            std::ifstream(pidFile) >> pid;
            if (pid <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        platform::multiplayer::ServerAddress address;
        address.isUnix = true;
        address.path = folder() + "/multiplayer.sock";
        platform::multiplayer::RedisConnection admin;
        platform::multiplayer::Reply reply;
        std::string error;
        if (admin.open(address, 1000, error)) admin.command({"SHUTDOWN", "NOSAVE"}, reply, error);
        // The server forked itself away from its starter: make sure by its pid as well.
        if (pid > 0) {
            for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i) {
                if (i == 0) ::kill(pid, SIGTERM);
                if (i == 50) ::kill(pid, SIGKILL);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        std::filesystem::remove(pidFile, ignored);
        std::filesystem::remove(address.path, ignored);
        std::filesystem::remove(lockPath, ignored);
        if (lock >= 0) ::close(lock);
        return true;
    }

private:
    TempDir dir_{"ludo-rt"};
    std::string path_ = dir_.path();
    std::string old_;
    bool hadOld_ = false;
};

// For a whole test program: every test runs with a private runtime folder, and a test that started
// the private server (the game or NetworkLogic with no "MultiplayerServer" set) has it shut down as
// it ends, with a line naming it. One `static const bool` per test program calls this;
// `beforeLastStop` lets go of whatever may still be starting a server when the program ends.
inline bool usePrivateRuntimeFolderForEveryTest(std::function<void()> beforeLastStop = nullptr) {
    struct Shared {
        std::unique_ptr<PrivateRuntimeFolder> folder;
        std::function<void()> beforeLastStop;
    };
    // A child process a test starts and kills (it is handed its server) would leave its folder.
    if (std::getenv("LUDO_CHILD_SERVER")) return false;
    static Shared shared;
    shared.beforeLastStop = std::move(beforeLastStop);
    class Environment : public ::testing::Environment {
    public:
        void SetUp() override { shared.folder = std::make_unique<PrivateRuntimeFolder>(); }
        void TearDown() override {
            if (shared.beforeLastStop) shared.beforeLastStop();
            if (shared.folder && shared.folder->stopServer())
                std::fprintf(stderr, "a test of this program started the private multiplayer server; it was shut down\n");
            shared.folder.reset();
        }
    };
    class Watch : public ::testing::EmptyTestEventListener {
        void OnTestEnd(const ::testing::TestInfo& test) override {
            if (shared.folder && shared.folder->stopServer())
                std::fprintf(stderr, "%s.%s started the private multiplayer server; it was shut down\n",
                             test.test_suite_name(), test.name());
        }
    };
    ::testing::AddGlobalTestEnvironment(new Environment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watch);
    return true;
}

}  // namespace testsupport
