// A hostile client's raw socket to a gateway on the loopback, from a loopback address of its own
// (127.0.0.x: the whole block is this machine's), so the gateway sees it as another client address
// than the honest clients' 127.0.0.1. It sends any bytes, pipelines, reads when it likes.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/multiplayer/Resp.h"

namespace testsupport {

class HostileSocket {
public:
    HostileSocket(int port, const std::string& from = "127.0.0.3") {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.c_str(), &source.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        open_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
                ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~HostileSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    HostileSocket(const HostileSocket&) = delete;
    HostileSocket& operator=(const HostileSocket&) = delete;

    bool isOpen() const { return open_; }
    bool sendBytes(const std::string& bytes) {
        return open_ && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    bool send(const std::vector<std::string>& request) {
        return sendBytes(platform::multiplayer::resp::encodeCommand(request));
    }
    // The next answer, waiting up to `timeoutMs`; an error "CLOSED" when the gateway closed the
    // connection, "TIMEOUT" when nothing whole came.
    platform::multiplayer::Reply answer(int timeoutMs = 5000) {
        platform::multiplayer::Reply reply;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (reader_.next(reply) == platform::multiplayer::resp::Reader::Result::Message) return reply;
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            if (left <= 0) return failure("TIMEOUT");
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0) continue;
            char buffer[65536];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return failure("CLOSED");
            received_ += static_cast<size_t>(n);
            reader_.feed(buffer, static_cast<size_t>(n));
        }
    }
    // Whether the gateway closes the connection within `timeoutMs` (whatever it sends first).
    bool closedWithin(int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        char buffer[65536];
        for (;;) {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, std::clamp(left, 0, 50)) <= 0) {
                if (left <= 0) return false;
                continue;
            }
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return true;
        }
    }
    size_t received() const { return received_; }

private:
    static platform::multiplayer::Reply failure(const std::string& text) {
        platform::multiplayer::Reply r;
        r.type = platform::multiplayer::Reply::Type::Error;
        r.str = text;
        return r;
    }
    int fd_ = -1;
    bool open_ = false;
    size_t received_ = 0;
    platform::multiplayer::resp::Reader reader_{[] {
        platform::multiplayer::resp::Limits l;
        l.maxBulk = 64 * 1024 * 1024;
        l.maxElements = 1 << 20;
        return l;
    }()};
};

}  // namespace testsupport
