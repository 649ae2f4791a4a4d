// A stand-in for a Redis server that misbehaves on cue, which a real one cannot be made to do: it
// listens on a free loopback port, answers the first bytes of every connection with the same
// canned bytes, and then keeps the connection open (silent) until the test ends.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class FakeReplyServer {
public:
    explicit FakeReplyServer(std::string answer) : answer_(std::move(answer)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listener_, 8) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeReplyServer() {
        stop_ = true;
        thread_.join();
        for (const Peer& p : peers_)
            if (p.fd >= 0) ::close(p.fd);
        ::close(listener_);
    }
    FakeReplyServer(const FakeReplyServer&) = delete;
    FakeReplyServer& operator=(const FakeReplyServer&) = delete;

    int port() const { return port_; }

private:
    struct Peer {
        int fd;
        bool answered;
    };

    void serve() {
        while (!stop_) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            for (const Peer& p : peers_) fds.push_back({p.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) peers_.push_back({fd, false});
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & POLLIN)) continue;
                char buffer[4096];
                if (::read(fds[i].fd, buffer, sizeof buffer) <= 0) {
                    ::close(peers_[i - 1].fd);
                    peers_[i - 1].fd = -1;  // poll() passes over it from now on
                    continue;
                }
                if (peers_[i - 1].answered) continue;
                peers_[i - 1].answered = true;
                for (size_t sent = 0; sent < answer_.size();) {
                    const ssize_t n = ::send(fds[i].fd, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) break;
                    sent += static_cast<size_t>(n);
                }
            }
        }
    }

    std::string answer_;
    int listener_ = -1;
    int port_ = 0;
    std::vector<Peer> peers_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace testsupport
