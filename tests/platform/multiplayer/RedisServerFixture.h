// A private redis-server for one test: a Unix socket in a fresh folder, no TCP port, nothing on
// disk. Started in the constructor with the room functions loaded, as an operator would, and shut
// down (killed if need be) in the destructor. A server that does not come up with the functions
// fails the test at once and says why: the constructor throws, and gtest reports the message.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/support/TempDir.h"
#include "platform/RedisProcess.h"
#include "platform/multiplayer/RedisConnection.h"
#include "platform/multiplayer/ServerFunctions.h"

namespace testsupport {

class RedisServer {
public:
    // `extra`: more server options (a password, a TCP port).
    explicit RedisServer(const std::vector<std::string>& extra = {}) : extra_(extra) {
        for (size_t i = 0; i + 1 < extra_.size(); ++i)
            if (extra_[i] == "--requirepass") password_ = extra_[i + 1];
        if (dir_.path().empty()) throw std::runtime_error("no temporary folder for the test's redis-server");
        socket_ = dir_.file("redis.sock");
        if (!start()) {
            stop();
            throw std::runtime_error(error_);
        }
    }
    ~RedisServer() { stop(); }
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    // Starts the server (again, after stop(), on the same socket) and loads the room functions;
    // false, with error() saying why, when it did not.
    bool start() {
        if (!pid_) {
            std::vector<std::string> args = {"--port", "0", "--unixsocket", socket_, "--save", "", "--appendonly", "no",
                                             "--dir", dir_.path(), "--logfile", dir_.file("redis.log"),
                                             "--maxclients", "20000"};
            args.insert(args.end(), extra_.begin(), extra_.end());
            pid_ = spawnRedisServer(args, error_);
        }
        return pid_ && waitForRedisServer(pid_, [this] { return ready(); }, dir_.file("redis.log"), error_) &&
               loadFunctions();
    }
    // Again after a restart of the server (a test's crash of the service).
    bool loadFunctions() const {
        platform::multiplayer::RedisConnection c;
        std::string error;
        if (!c.open(adminAddress(), 5000, error) ||
            platform::multiplayer::installServerFunctions(c, error) == platform::multiplayer::FunctionsInstall::Failed) {
            error_ = "the test's redis-server did not take the room functions: " + error;
            return false;
        }
        return true;
    }
    // Why the last start() or loadFunctions() failed.
    const std::string& error() const { return error_; }
    // The server goes away at once (a crash or a network cut for everyone).
    void stop() { killRedisServer(pid_); }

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
    // One command on a fresh connection, as the administrator (tests forge requests and look at keys).
    platform::multiplayer::Reply command(const std::vector<std::string>& args) const {
        platform::multiplayer::RedisConnection c;
        std::string error;
        platform::multiplayer::Reply reply;
        if (c.open(adminAddress(), 2000, error)) c.command(args, reply, error);
        return reply;
    }

private:
    platform::multiplayer::ServerAddress adminAddress() const {
        platform::multiplayer::ServerAddress a = address();
        a.password = password_;
        return a;
    }

    TempDir dir_;
    std::string socket_;
    pid_t pid_ = 0;
    std::vector<std::string> extra_;
    std::string password_;
    mutable std::string error_;
};

}  // namespace testsupport
