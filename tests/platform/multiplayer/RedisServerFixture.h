// A private redis-server for one test: a Unix socket in a fresh folder, no TCP port, nothing on
// disk. Started in the constructor with the room functions loaded, as an operator would, and shut
// down (killed if need be) in the destructor.
#pragma once
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/support/TempDir.h"
#include "platform/multiplayer/RedisConnection.h"
#include "platform/multiplayer/ServerFunctions.h"

namespace testsupport {

class RedisServer {
public:
    // `extra`: more server options (a password, a TCP port).
    explicit RedisServer(const std::vector<std::string>& extra = {}) : extra_(extra) {
        socket_ = dir_.file("redis.sock");
        start();
    }
    // Starts the server (again, after stop(), on the same socket); true once it answers.
    bool start() {
        if (pid_) return ready();
        std::vector<std::string> args = {"redis-server", "--port", "0", "--unixsocket", socket_, "--save", "",
                                         "--appendonly", "no", "--dir", dir_.path(), "--logfile",
                                         dir_.file("redis.log"), "--maxclients", "20000"};
        args.insert(args.end(), extra_.begin(), extra_.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The server dies with the test process, even when a test crashes.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::execvp("redis-server", argv.data());
            ::_exit(127);
        }
        if (pid_ < 0) pid_ = 0;
        for (int i = 0; i < 100 && pid_ && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return loadFunctions();
    }
    // Again after a restart of the server (a test's crash of the service).
    bool loadFunctions() const {
        platform::multiplayer::RedisConnection c;
        std::string error;
        return c.open(address(), 2000, error) &&
               platform::multiplayer::installServerFunctions(c, error) != platform::multiplayer::FunctionsInstall::Failed;
    }
    ~RedisServer() { stop(); }
    // The server goes away at once (a crash or a network cut for everyone).
    void stop() {
        if (!pid_) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    bool ready() const {
        platform::multiplayer::RedisConnection c;
        std::string error;
        platform::multiplayer::Reply reply;
        // A server that wants a password answers too.
        return c.open(address(), 200, error) && c.command({"PING"}, reply, error) &&
               (reply.text() == "PONG" || reply.text().rfind("NOAUTH", 0) == 0);
    }
    std::string url() const { return "unix:" + socket_; }
    platform::multiplayer::ServerAddress address() const {
        platform::multiplayer::ServerAddress a;
        a.isUnix = true;
        a.path = socket_;
        return a;
    }
    // One command on a fresh connection (tests forge requests and look at keys).
    platform::multiplayer::Reply command(const std::vector<std::string>& args) const {
        platform::multiplayer::RedisConnection c;
        std::string error;
        platform::multiplayer::Reply reply;
        if (c.open(address(), 2000, error)) c.command(args, reply, error);
        return reply;
    }

private:
    TempDir dir_;
    std::string socket_;
    pid_t pid_ = 0;
    std::vector<std::string> extra_;
};

}  // namespace testsupport
