// Leaving the game while a request to a Redis cloud is in flight: a proxy between the game and the
// server holds every answer, and a real `ludo --headless` quits while one is held. The game must
// end at once and cleanly (under the sanitizers, with no report), every time.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "LudoProcess.h"
#include "engine/support/TempDir.h"
#include "platform/CloudRedisServer.h"

namespace {

// A loopback TCP proxy: what clients send goes on at once, what the server answers is held for
// `holdMs` before it goes back.
class HoldingProxy {
public:
    HoldingProxy(int serverPort, int holdMs) : serverPort_(serverPort), holdMs_(holdMs) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = loopback(0);
        socklen_t len = sizeof a;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        threads_.emplace_back([this] { acceptLoop(); });
    }
    ~HoldingProxy() {
        stop_ = true;
        for (std::thread& t : threads_) t.join();  // every loop polls and sees the stop
        for (int fd : fds_) ::close(fd);
        ::close(listener_);
    }
    int port() const { return port_; }
    // Chunks clients have sent so far.
    int requestsSeen() const { return requests_; }

private:
    static sockaddr_in loopback(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        return a;
    }
    bool readable(int fd) const {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 20) > 0;
    }
    void acceptLoop() {
        while (!stop_) {
            if (!readable(listener_)) continue;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in a = loopback(serverPort_);
            ::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a);
            std::lock_guard<std::mutex> lock(mutex_);
            fds_.insert(fds_.end(), {client, server});
            pumps_.emplace_back([this, client, server] { pump(client, server, 0, true); });
            pumps_.emplace_back([this, client, server] { pump(server, client, holdMs_, false); });
        }
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::thread& t : pumps_) t.join();
    }
    void pump(int from, int to, int holdMs, bool counts) {
        char chunk[65536];
        while (!stop_) {
            if (!readable(from)) continue;
            const ssize_t n = ::read(from, chunk, sizeof chunk);
            if (n <= 0) break;
            if (counts) ++requests_;
            const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(holdMs);
            while (!stop_ && std::chrono::steady_clock::now() < due) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (::send(to, chunk, static_cast<size_t>(n), MSG_NOSIGNAL) != n) break;
        }
        ::shutdown(to, SHUT_RDWR);
        ::shutdown(from, SHUT_RDWR);
    }

    int serverPort_, holdMs_;
    int listener_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::vector<int> fds_;
    std::vector<std::thread> threads_, pumps_;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(CloudQuitTest, QuittingWhileACloudAnswerIsHeldEndsCleanlyEveryTime) {
    testsupport::CloudRedisServer::Options options;
    options.tcp = true;
    testsupport::CloudRedisServer server(options);
    ASSERT_TRUE(server.ready());
    HoldingProxy proxy(server.port(), 2000);
    ASSERT_NE(proxy.port(), 0);
    testsupport::TempDir root;
    ::setenv("LUDO_CLOUD_DATABASE_URL", ("redis://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        const std::string dataDir = root.file("device-" + std::to_string(run));
        const int before = proxy.requestsSeen();
        ludotest::LudoProcess game(dataDir, 70 + run);
        ASSERT_TRUE(game.running());
        // Frames run until the game has asked the cloud something; its answer is being held.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (proxy.requestsSeen() == before && std::chrono::steady_clock::now() < deadline) {
            ASSERT_TRUE(game.command("wait 0.05"));
        }
        ASSERT_GT(proxy.requestsSeen(), before) << "the game never asked the cloud";
        const int status = game.quit();
        const std::string errors = readFile(dataDir + ".err");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << errors;
        EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("corrupted"), std::string::npos) << errors;
    }
    ::unsetenv("LUDO_CLOUD_DATABASE_URL");
}

}  // namespace
