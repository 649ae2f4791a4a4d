// A private redis-server for the cloud store's tests: a Unix socket in a fresh folder, no TCP
// port, its files in that folder. Started by the constructor, killed by the destructor; a test
// may kill it (as a crash) and start it again on the same folder, with the same options.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/support/Frames.h"
#include "engine/support/TempDir.h"
#include "platform/RedisProcess.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/clouddb/RedisLink.h"

namespace testsupport {

// Frames until a cloud operation completes, with real time between them for a server's answer,
// for at most `timeoutMs` of real time.
template <typename T>
bool waitFor(const platform::clouddb::Future<T>& f, int timeoutMs = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (f.status() == platform::clouddb::FutureStatus::Pending && std::chrono::steady_clock::now() < deadline) {
        frames(1);
        if (f.status() == platform::clouddb::FutureStatus::Pending) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return f.status() == platform::clouddb::FutureStatus::Complete;
}

class CloudRedisServer {
public:
    struct Options {
        std::string password;     // requirepass when not empty
        bool appendOnly = false;  // AOF with appendfsync always
        bool tcp = false;         // also listen on a free loopback port
    };
    CloudRedisServer() : CloudRedisServer(Options()) {}
    // A server that does not come up fails the test at once and says why: the constructor
    // throws, and gtest reports the message.
    explicit CloudRedisServer(Options options) : options_(std::move(options)) {
        if (dir_.path().empty()) throw std::runtime_error("no temporary folder for the test's redis-server");
        socket_ = dir_.file("redis.sock");
        if (options_.tcp) port_ = freeLoopbackPort();
        if (!start()) {
            kill();
            throw std::runtime_error(error_);
        }
    }
    ~CloudRedisServer() { kill(); }
    CloudRedisServer(const CloudRedisServer&) = delete;
    CloudRedisServer& operator=(const CloudRedisServer&) = delete;

    // Starts the server (again, on the same folder); false, with error() saying why, when it does
    // not answer.
    bool start() {
        if (!pid_) {
            std::vector<std::string> args = {"--port", std::to_string(port_), "--bind", "127.0.0.1", "--unixsocket", socket_,
                                             "--save", "", "--dir", dir_.path(), "--logfile", dir_.file("redis.log")};
            if (options_.appendOnly) {
                for (const char* a : {"--appendonly", "yes", "--appendfsync", "always"}) args.emplace_back(a);
            } else {
                for (const char* a : {"--appendonly", "no"}) args.emplace_back(a);
            }
            if (!options_.password.empty()) {
                args.emplace_back("--requirepass");
                args.push_back(options_.password);
            }
            pid_ = spawnRedisServer(args, error_);
        }
        return pid_ && waitForRedisServer(pid_, [this] { return ready(); }, dir_.file("redis.log"), error_);
    }
    const std::string& error() const { return error_; }
    // Gone at once, as in a crash or a power cut of the server.
    void kill() { killRedisServer(pid_); }
    // Stopped and continued: connections stay open and nothing answers meanwhile.
    void pause() { if (pid_) ::kill(pid_, SIGSTOP); }
    void resume() { if (pid_) ::kill(pid_, SIGCONT); }

    bool ready() const {
        platform::clouddb::RedisReply reply = command({"PING"});
        return reply.str == "PONG";
    }
    // The URL a client is given (with the password when there is one).
    std::string url() const {
        return "unix:" + socket_;
    }
    // The loopback TCP port, when asked for one (0: none).
    int port() const { return port_; }
    const std::string& socket() const { return socket_; }
    const std::string& folder() const { return dir_.path(); }

    // One command on a fresh connection, as the administrator.
    platform::clouddb::RedisReply command(const platform::clouddb::RedisCommand& args) const {
        platform::clouddb::RedisAddress a;
        a.isUnix = true;
        a.path = socket_;
        a.password = options_.password;
        platform::clouddb::RedisLink link;
        std::string error;
        platform::clouddb::RedisReply reply;
        if (link.open(a, 2000, error)) link.command(args, reply, error);
        return reply;
    }

private:
    Options options_;
    int port_ = 0;
    TempDir dir_;
    std::string socket_;
    pid_t pid_ = 0;
    std::string error_;
};

}  // namespace testsupport
