// Starting and stopping a test's own redis-server process: the fixtures' shared part. A server
// that does not come up says why (exit code, the end of its log), after a real-time deadline
// generous enough for a loaded machine.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

constexpr auto kRedisStartDeadline = std::chrono::seconds(60);

// The last lines of a server's log, for a failure's message.
inline std::string redisLogTail(const std::string& logFile) {
    std::ifstream in(logFile);
    std::deque<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
        if (lines.size() > 5) lines.pop_front();
    }
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text.empty() ? "" : "; its log ends:" + text;
}

// A loopback TCP port that was free a moment ago (the kernel picked it).
inline int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// Starts redis-server with `args` (its options); the server dies with the test process, even
// when a test crashes. 0, with `error` saying why, when it could not be started.
inline pid_t spawnRedisServer(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "redis-server");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::execvp("redis-server", argv.data());
        ::_exit(127);
    }
    if (pid > 0) return pid;
    error = std::string("cannot start redis-server: ") + std::strerror(errno);
    return 0;
}

// Polls `ready` until it holds, the server ends (`pid` becomes 0) or the deadline passes; false,
// with `error` saying why, unless it holds.
inline bool waitForRedisServer(pid_t& pid, const std::function<bool()>& ready, const std::string& logFile,
                               std::string& error) {
    const auto deadline = std::chrono::steady_clock::now() + kRedisStartDeadline;
    while (!ready()) {
        int status = 0;
        if (pid && ::waitpid(pid, &status, WNOHANG) == pid) {
            pid = 0;
            const bool exited = WIFEXITED(status);
            error = "redis-server ended before it answered (" +
                    (exited ? "exit code " + std::to_string(WEXITSTATUS(status)) : "signal " + std::to_string(WTERMSIG(status))) +
                    (exited && WEXITSTATUS(status) == 127 ? ", is it installed?" : "") + ")" + redisLogTail(logFile);
            return false;
        }
        if (!pid || std::chrono::steady_clock::now() > deadline) {
            error = "redis-server did not answer within " + std::to_string(kRedisStartDeadline.count()) + " s" +
                    redisLogTail(logFile);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Gone at once, as in a crash.
inline void killRedisServer(pid_t& pid) {
    if (!pid) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = 0;
}

}  // namespace testsupport
