// TLS between the game and the gateway, with a certificate authority made for the test: the game
// plays through a gateway its CA file vouches for, refuses one it does not, and a gateway without a
// certificate serves only the loopback.
#include <gtest/gtest.h>

#include "GatewayFixture.h"
#include "TestCertificates.h"
#include "platform/multiplayer/ClientDevices.h"

using namespace platform::multiplayer;
using namespace testsupport;

namespace {

class GatewayTlsTest : public ::testing::Test, public ClientDevices {
protected:
    RedisServer redis;
    TestCertificates certificates;
    ~GatewayTlsTest() override { devices.clear(); }

    server::GatewayOptions tlsOptions() {
        server::GatewayOptions o = TestGateway::defaults();
        std::string error;
        o.tls = TlsContext::forServer(certificates.cert(), certificates.key(), error);
        EXPECT_TRUE(o.tls) << error;
        return o;
    }
    Device& add(const std::string& url, const std::string& caFile) {
        RedisClientConfig config = quickConfig(url);
        config.caFile = caFile;
        return ClientDevices::add(config);
    }
};

TEST_F(GatewayTlsTest, TheGamePlaysThroughAGatewayItsCaVouchesForAndRefusesAnyOther) {
    ASSERT_TRUE(certificates.ok()) << "openssl could not make the test's certificates";
    TestGateway gateway(redis, tlsOptions());
    ASSERT_TRUE(gateway.started()) << gateway.error();
    const std::string url = "ludos://localhost:" + std::to_string(gateway.port());
    Device& a = add(url, certificates.ca());
    Device& b = add(url, certificates.ca());
    ASSERT_TRUE(connect(a));
    ASSERT_TRUE(connect(b));
    ASSERT_EQ(join(a, [&] { a.client->opCreateRoom("r", options(2)); }), 0);
    ASSERT_EQ(join(b, [&] { b.client->opJoinRoom("r", false); }), 0);
    b.client->opRaiseEvent(1, {{{0, Value::ofInt(7)}}});
    ASSERT_TRUE(until([&] { return !a.recorder.events.empty(); }));
    EXPECT_EQ(a.recorder.events[0].first, 2);

    // Another CA, or none: no connection, and nothing sent in the clear.
    for (const std::string& ca : {certificates.otherCa(), std::string()}) {
        Device& c = add(url, ca);
        c.client->connect(c.userId, "Android");
        ASSERT_TRUE(until([&] { return c.recorder.has("connect " + std::to_string(kErrorServerUnreachable)); }, 5000))
            << ca;
    }
    // Plain text to the TLS port is no request.
    RawClient plain(gateway.port());
    EXPECT_NE(plain.send({"HELLO", "n", "1", "x"}).text(), "OK");
}

TEST_F(GatewayTlsTest, WithoutACertificateOnlyTheLoopbackIsServed) {
    server::GatewayOptions o = TestGateway::defaults();
    o.host = "0.0.0.0";
    TestGateway open(redis, o);
    EXPECT_FALSE(open.started());
    EXPECT_NE(open.error().find("loopback"), std::string::npos) << open.error();
    o.host = "::1";
    TestGateway loopback6(redis, o);
    EXPECT_TRUE(loopback6.started()) << loopback6.error();
}

}  // namespace
