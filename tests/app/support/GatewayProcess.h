// A room gateway for a test: the real `ludo-server` program in front of the test's redis-server,
// listening on a Unix socket of its own (devices reach it through a NetworkLink). Stopped with the
// test.
#pragma once
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/multiplayer/RedisServerFixture.h"

namespace onlinetest {

class GatewayProcess {
public:
    // `tokenKeyFile`: the key the service's gateways share, for a test that must make tokens itself.
    GatewayProcess(const testsupport::RedisServer& redis, const std::string& folder, const std::string& tokenKeyFile = "")
        : socket_(folder + "/gateway.sock") {
        const std::string program = std::string(LUDO_BINARY_DIR) + "/app/ludo-server";
        const std::string listen = "unix:" + socket_;
        const std::string store = redis.url();
        const std::string log = folder + "/gateway.log";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (FILE* out = std::freopen(log.c_str(), "w", stdout)) (void)out;
            ::dup2(::fileno(stdout), 2);
            std::vector<const char*> args = {"ludo-server", "--redis", store.c_str(), "--listen", listen.c_str()};
            if (!tokenKeyFile.empty()) args.insert(args.end(), {"--token-key-file", tokenKeyFile.c_str()});
            args.push_back(nullptr);
            ::execv(program.c_str(), const_cast<char* const*>(args.data()));
            ::_exit(127);
        }
        // A sanitized build on a busy machine starts slowly: wait for the socket by the clock.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        while (!ready() && std::chrono::steady_clock::now() < end) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;  // it ended: nothing to stop later
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~GatewayProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    GatewayProcess(const GatewayProcess&) = delete;
    GatewayProcess& operator=(const GatewayProcess&) = delete;

    bool ready() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, socket_.c_str(), sizeof a.sun_path - 1);
        const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        if (fd >= 0) ::close(fd);
        return ok;
    }
    // The socket a NetworkLink forwards to.
    const std::string& socket() const { return socket_; }

private:
    std::string socket_;
    pid_t pid_ = 0;
};

}  // namespace onlinetest
