// A device speaks to Redis itself only where every device is the operator's own: the private
// server on a Unix socket, or Redis on this machine's loopback. Redis on another machine would
// give every device every room, so such a setting is refused at connect, before any connection
// is made, with a line that names the room gateway's URL instead.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/multiplayer/ClientDevices.h"
#include "platform/multiplayer/RedisServerFixture.h"
#include "platform/net/LoopbackHost.h"

namespace {

using namespace platform::multiplayer;
using testsupport::Device;

TEST(DirectRedisHost, OnlyTheUnixSocketAndTheLoopbackAreSpokenToDirectly) {
    const std::string port = std::to_string(testsupport::freeLoopbackPort());
    testsupport::RedisServer redis({"--port", port, "--bind", "127.0.0.1", "::1"});
    struct Case {
        std::string url;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {redis.url(), true},
        {"redis://127.0.0.1:" + port, true},
        {"redis://[::1]:" + port, true},
        {"redis://localhost:" + port, true},
        {"redis://10.0.0.5:6379", false},
        {"redis://example.com:6379", false},
        {"redis://ludo:s3cret@192.168.1.10:6379", false},
    };
    testsupport::ClientDevices devices;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Device& d = devices.add(testsupport::quickConfig(c.url));
        if (c.accepted) {
            EXPECT_TRUE(devices.connect(d));
            continue;
        }
        d.client->connect(d.userId, "Android");
        ASSERT_TRUE(devices.until([&] { return d.recorder.has("connect " + std::to_string(kErrorServerUnreachable)); }));
        std::string said;
        for (const std::string& line : d.recorder.lines) said += line + "\n";
        EXPECT_NE(said.find("another machine"), std::string::npos) << said;
        EXPECT_NE(said.find("ludos://"), std::string::npos) << said;
        EXPECT_EQ(said.find("s3cret"), std::string::npos) << said;
    }
    devices.devices.clear();
}

// The check itself, which the cloud database's address shares.
TEST(DirectRedisHost, LoopbackHostsAreThoseOfThisMachineAlone) {
    for (const char* host : {"127.0.0.1", "127.8.9.10", "localhost", "LocalHost", "::1", "[::1]", "::ffff:127.0.0.1"})
        EXPECT_TRUE(platform::isLoopbackHost(host)) << host;
    for (const char* host : {"10.0.0.5", "192.168.1.10", "0.0.0.0", "128.0.0.1", "::", "::ffff:10.0.0.5", "example.com",
                             "localhost.example.com", "127.0.0.1.example.com", ""})
        EXPECT_FALSE(platform::isLoopbackHost(host)) << host;
}

}  // namespace
