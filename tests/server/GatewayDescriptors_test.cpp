// The real ludo-server under a small file-descriptor limit: it fits its connection limit to the
// descriptors it has, says so, and refuses the connections past it at once instead of leaving them
// waiting; once those go, a new player is served.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "HostileSocket.h"
#include "engine/support/TempDir.h"
#include "platform/multiplayer/RawGatewayClient.h"
#include "platform/multiplayer/RedisServerFixture.h"

using namespace testsupport;

namespace {

TEST(GatewayDescriptors, TheConnectionLimitFitsTheDescriptorsAndConnectionsPastItAreRefusedAtOnce) {
    RedisServer redis;
    TempDir dir;
    const std::string log = dir.file("gateway.log");
    const int port = 24000 + ::getpid() % 4000;
    const std::string listen = "127.0.0.1:" + std::to_string(port), store = redis.url();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        rlimit files{300, 300};
        ::setrlimit(RLIMIT_NOFILE, &files);
        if (FILE* out = std::freopen(log.c_str(), "w", stderr)) (void)out;
        ::execl((std::string(LUDO_BINARY_DIR) + "/app/ludo-server").c_str(), "ludo-server", "--redis", store.c_str(),
                "--listen", listen.c_str(), "--max-connections", "20000", "--connections-per-address", "1000", nullptr);
        ::_exit(127);
    }
    const auto readLog = [&] {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    bool up = false;
    for (int i = 0; i < 250 && !up; ++i) {
        up = RawClient(port).isOpen();
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(up) << readLog();
    EXPECT_NE(readLog().find("connections at most"), std::string::npos) << readLog();

    // More connections than the descriptors hold: the last are closed at once, none hangs.
    std::vector<std::unique_ptr<HostileSocket>> held;
    for (int i = 0; i < 320; ++i) held.push_back(std::make_unique<HostileSocket>(port));
    std::vector<bool> closed(held.size(), false);
    int refused = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (refused < 20 && std::chrono::steady_clock::now() < giveUp)
        for (size_t i = 0; i < held.size(); ++i)
            if (!closed[i] && held[i]->closedWithin(1)) refused += (closed[i] = true);
    EXPECT_GE(refused, 20);
    held.clear();
    bool served = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!served && std::chrono::steady_clock::now() < end) {
        RawClient player(port);
        served = player.send({"HELLO", "n/1.0", "1", "Player"}).text() == "OK";
        if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(served);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace
