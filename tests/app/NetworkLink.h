// A device's own network link to the test's redis-server: a TCP port on the loopback that
// forwards to the server's Unix socket. Cutting it closes every connection through it and
// refuses new ones until it is mended, as a phone that loses its network would see it. With a
// delay, every answer of the server reaches the device that much later, as from a far server.
#pragma once
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ludotest {

class NetworkLink {
public:
    explicit NetworkLink(std::string unixPath) : unixPath_(std::move(unixPath)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 16) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            return;
        }
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { loop(); });
    }
    ~NetworkLink() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (auto& p : pairs_) closePair(p);
        if (listen_ >= 0) ::close(listen_);
    }
    std::string url() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }
    // What the devices speak through the link: "redis" (the default) or "ludo" (a room gateway).
    void setScheme(const std::string& scheme) { scheme_ = scheme; }
    void cut() { cut_ = true; }
    void mend() { cut_ = false; }
    void setDelay(std::chrono::milliseconds delay) { delayMs_ = static_cast<int>(delay.count()); }

private:
    using Clock = std::chrono::steady_clock;
    struct Held {
        Clock::time_point due;
        std::string bytes;
    };
    struct Pair {
        int device = -1, server = -1;
        std::deque<Held> toDevice;  // the server's bytes waiting out the delay
    };
    static void closePair(Pair& p) {
        if (p.device >= 0) ::close(p.device);
        if (p.server >= 0) ::close(p.server);
        p.device = p.server = -1;
    }
    int connectServer() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, unixPath_.c_str(), sizeof a.sun_path - 1);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
        if (fd >= 0) ::close(fd);
        return -1;
    }
    void loop() {
        char buffer[65536];
        while (!stop_) {
            if (cut_) {
                for (auto& p : pairs_) closePair(p);
                pairs_.clear();
            }
            std::vector<pollfd> fds{{listen_, POLLIN, 0}};
            for (const Pair& p : pairs_) {
                fds.push_back({p.device, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            bool holding = false;
            for (Pair& p : pairs_) {
                while (!p.toDevice.empty() && p.toDevice.front().due <= Clock::now()) {
                    const std::string& b = p.toDevice.front().bytes;
                    if (::write(p.device, b.data(), b.size()) != ssize_t(b.size())) {
                        closePair(p);
                        break;
                    }
                    p.toDevice.pop_front();
                }
                holding |= !p.toDevice.empty();
            }
            if (::poll(fds.data(), fds.size(), holding ? 1 : 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                const int device = ::accept(listen_, nullptr, nullptr);
                const int server = device >= 0 && !cut_ ? connectServer() : -1;
                if (server >= 0) pairs_.push_back({device, server, {}});
                else if (device >= 0) ::close(device);
            }
            for (size_t i = 0; i + 1 < fds.size(); i += 2) {
                Pair& p = pairs_[i / 2];
                for (int side = 0; side < 2; ++side) {
                    const pollfd& f = fds[1 + i + side];
                    if (!(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                    const int from = side == 0 ? p.device : p.server;
                    const int to = side == 0 ? p.server : p.device;
                    const ssize_t n = from >= 0 ? ::read(from, buffer, sizeof buffer) : -1;
                    if (n > 0 && side == 1 && delayMs_ > 0) {
                        p.toDevice.push_back({Clock::now() + std::chrono::milliseconds(delayMs_.load()), std::string(buffer, size_t(n))});
                        continue;
                    }
                    if (n <= 0 || to < 0 || ::write(to, buffer, size_t(n)) != n) {
                        closePair(p);
                        break;
                    }
                }
            }
            std::vector<Pair> open;
            for (const Pair& p : pairs_)
                if (p.device >= 0) open.push_back(p);
            pairs_ = std::move(open);
        }
    }

    std::string unixPath_;
    std::string scheme_ = "redis";
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false}, cut_{false};
    std::atomic<int> delayMs_{0};
    std::vector<Pair> pairs_;
    std::thread thread_;
};

}  // namespace ludotest
