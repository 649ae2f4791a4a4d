// One hostile client against the gateway, from an address of its own: slow requests and slow TLS
// handshakes are closed at their deadline, an address gets its own share of connections, handshakes
// and joins however many connections it opens, answers and buffers stay within their bytes, a
// connection's reads of the store are slowed past its budget, and a rejoin token lapses and holds a
// seat for one device only. Honest clients (from 127.0.0.1) create and join rooms beside every attack.
#include <gtest/gtest.h>

#include <ctime>
#include <thread>

#include "GatewayFixture.h"
#include "HostileSocket.h"
#include "TestCertificates.h"

using namespace platform::multiplayer;
using namespace testsupport;

namespace {

const std::string kNs = "00000000-0000-0000-0000-000000000000/1.0";

std::vector<std::string> createRequest(const std::string& name) {
    return {"CREATE", name, "4", "500000000", "60000", "10000", "1", "1", "1000"};
}

class GatewayBoundsTest : public ::testing::Test {
protected:
    RedisServer redis;
    TestCertificates certificates;
    int honestRooms = 0;

    static server::GatewayOptions quick() {
        server::GatewayOptions o = TestGateway::defaults();
        o.requestMs = 1500;
        o.handshakeMs = 1500;
        return o;
    }
    server::GatewayOptions withTls(server::GatewayOptions o) {
        std::string error;
        o.tls = TlsContext::forServer(certificates.cert(), certificates.key(), error);
        EXPECT_TRUE(o.tls) << error;
        return o;
    }
    // Two honest players from 127.0.0.1: one creates a room, the other joins it.
    ::testing::AssertionResult honestCreateAndJoin(const TestGateway& gateway, bool tls = false) {
        const std::string room = "honest-" + std::to_string(++honestRooms);
        RawClient a(gateway.port(), tls ? certificates.ca() : "", tls);
        RawClient b(gateway.port(), tls ? certificates.ca() : "", tls);
        if (!a.isOpen() || !b.isOpen()) return ::testing::AssertionFailure() << "no connection: " << a.error() << b.error();
        if (a.send({"HELLO", kNs, "1001", "Honest"}).text() != "OK" || b.send({"HELLO", kNs, "1002", "Honest"}).text() != "OK")
            return ::testing::AssertionFailure() << "HELLO refused";
        const Reply created = a.send(createRequest(room));
        const Reply joined = b.send({"JOIN", room});
        if (!created.isArray() || !joined.isArray())
            return ::testing::AssertionFailure() << "create: " << created.text() << ", join: " << joined.text();
        return ::testing::AssertionSuccess();
    }
};

TEST_F(GatewayBoundsTest, ASlowRequestAndASlowHandshakeAreClosedAtTheirDeadline) {
    ASSERT_TRUE(certificates.ok());
    TestGateway plain(redis, quick());
    TestGateway tls(redis, withTls(quick()));
    ASSERT_TRUE(plain.started() && tls.started()) << plain.error() << tls.error();
    // An honest connection that said HELLO and then waits longer than a request may take.
    RawClient patient(plain.port());
    ASSERT_EQ(patient.send({"HELLO", kNs, "1003", "Patient"}).text(), "OK");

    struct Case {
        const char* what;
        const TestGateway& gateway;
        std::string bytes;  // sent a byte every 200 ms, never all of it
    };
    const std::vector<Case> cases = {
        {"a request a byte at a time", plain, resp::encodeCommand({"HELLO", kNs, "666", std::string(60, 'm')})},
        {"a TLS handshake a byte at a time", tls, std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + std::string(200, 'r')},
        {"a connection that never says HELLO", plain, ""},
    };
    for (const Case& c : cases) {
        HostileSocket slow(c.gateway.port());
        ASSERT_TRUE(slow.isOpen()) << c.what;
        bool closed = false;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (size_t i = 0; !closed && std::chrono::steady_clock::now() < giveUp; ++i) {
            if (i < c.bytes.size() && !slow.sendBytes(c.bytes.substr(i, 1))) closed = true;
            closed = closed || slow.closedWithin(200);
        }
        EXPECT_TRUE(closed) << c.what << " is still open";
        EXPECT_TRUE(honestCreateAndJoin(plain)) << c.what;
    }
    EXPECT_TRUE(honestCreateAndJoin(tls, true));
    EXPECT_TRUE(patient.send({"INFO", "honest-1"}).isArray());
}

TEST_F(GatewayBoundsTest, AnAddressGetsItsShareOfConnectionsHandshakesAndJoinsHoweverManyConnectionsItOpens) {
    ASSERT_TRUE(certificates.ok());
    server::GatewayOptions o = quick();
    o.perAddress.connections = 8;
    o.perAddress.joinsPerMinute = 6;
    o.perAddress.handshakesPerSecond = 2;
    TestGateway gateway(redis, o);
    TestGateway tls(redis, withTls(o));
    ASSERT_TRUE(gateway.started() && tls.started()) << gateway.error() << tls.error();

    // Connections: past the address's share they are closed at once.
    std::vector<std::unique_ptr<HostileSocket>> held;
    int greeted = 0;
    for (int i = 0; i < 20; ++i) {
        held.push_back(std::make_unique<HostileSocket>(gateway.port()));
        held.back()->send({"HELLO", kNs, "666", "Mallory"});
        greeted += held.back()->answer().text() == "OK";
    }
    EXPECT_EQ(greeted, 8);
    // Joins and creates: the address's budget, spread over all its connections.
    int created = 0;
    for (int i = 0; i < 30; ++i) {
        HostileSocket& s = *held[static_cast<size_t>(i) % 8];
        s.send(createRequest("ghost-" + std::to_string(i)));
        created += s.answer().isArray();
    }
    EXPECT_EQ(created, 6);
    EXPECT_TRUE(honestCreateAndJoin(gateway));

    // TLS handshakes: a burst of twice the rate a second, the rest refused at once.
    std::vector<std::unique_ptr<HostileSocket>> handshakes;
    for (int i = 0; i < 20; ++i) handshakes.push_back(std::make_unique<HostileSocket>(tls.port(), "127.0.0.4"));
    int refusedAtOnce = 0;
    for (auto& h : handshakes) refusedAtOnce += h->closedWithin(300);
    EXPECT_GE(refusedAtOnce, 12);
    EXPECT_TRUE(honestCreateAndJoin(tls, true));
}

class GatewayBigRoomTest : public GatewayBoundsTest {
protected:
    // A room whose stream holds 40 entries of 256 KiB, as a room that let big writes in would.
    std::string fillBigRoom(RawClient& owner, const std::string& name) {
        EXPECT_EQ(owner.send({"HELLO", kNs, "666", "Mallory"}).text(), "OK");
        const Reply created = owner.send(createRequest(name));
        EXPECT_TRUE(created.isArray()) << created.text();
        const std::string key = "ludo:" + kNs + ":{" + kNs + "/" + name + "}:s";
        for (int i = 0; i < 40; ++i) redis.command({"XADD", key, "*", "f", std::string(256 * 1024, 'b')});
        return created.isArray() ? created.elements[1].str : "";
    }
};

TEST_F(GatewayBigRoomTest, AnswersAndWhatAConnectionHoldsStayWithinTheirBytes) {
    server::GatewayOptions o = quick();
    o.maxReadBytes = 1024 * 1024;
    o.storeBytesPerSecond = 64 * 1024 * 1024;  // not the bound looked at here
    TestGateway gateway(redis, o);
    ASSERT_TRUE(gateway.started()) << gateway.error();
    RawClient owner(gateway.port());
    const std::string token = fillBigRoom(owner, "big");

    // One answer: bounded in bytes, whatever the entries it could hold.
    // (The gateway starts following the room at the first read: it may take a few.)
    Reply first;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!first.isArray() && !first.isError() && std::chrono::steady_clock::now() < giveUp)
        first = owner.send({"READ", "0-0", "1000"});
    ASSERT_TRUE(first.isArray() && !first.elements.empty()) << first.text();
    const size_t entries = first.elements[0].elements[1].elements.size();
    EXPECT_GE(entries, 1u);
    EXPECT_LE(resp::encodedSize(first), o.maxReadBytes + 256 * 1024 + 1024);

    // Reads pipelined and never read back: the gateway holds about one answer for them.
    HostileSocket greedy(gateway.port());
    greedy.send({"HELLO", kNs, "666", "Mallory"});
    greedy.send({"ATTACH", "big", token});
    std::string reads;
    for (int i = 0; i < 50; ++i) reads += resp::encodeCommand({"READ", "0-0", "3000"});
    greedy.sendBytes(reads);
    uint64_t most = 0;
    for (int i = 0; i < 20; ++i) {
        most = std::max(most, gateway.gateway().stats().buffered);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_LE(most, 2 * (o.maxReadBytes + 256 * 1024) + o.maxRequestBytes);
    EXPECT_TRUE(honestCreateAndJoin(gateway));

    // The gateway's own budget: past it big answers are refused, small ones still given.
    server::GatewayOptions tight = quick();
    tight.maxBufferedBytes = 512 * 1024;
    TestGateway small(redis, tight);
    ASSERT_TRUE(small.started());
    RawClient reader(small.port());
    reader.send({"HELLO", kNs, "666", "Mallory"});
    ASSERT_EQ(reader.send({"ATTACH", "big", token}).text(), "OK");
    Reply refused;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!refused.isError() && std::chrono::steady_clock::now() < end) refused = reader.send({"READ", "0-0", "1000"});
    EXPECT_EQ(refused.text().substr(0, 4), "BUSY") << refused.text();
    EXPECT_TRUE(honestCreateAndJoin(small));
}

TEST_F(GatewayBigRoomTest, AConnectionReadingOldEntriesGetsNoMoreOfTheStoreThanItsBudget) {
    server::GatewayOptions o = quick();
    o.storeBytesPerSecond = 1024 * 1024;
    TestGateway gateway(redis, o);
    ASSERT_TRUE(gateway.started()) << gateway.error();
    RawClient owner(gateway.port());
    fillBigRoom(owner, "old");

    // Reads from the start of the stream, again and again, for a while.
    const auto start = std::chrono::steady_clock::now();
    size_t bytes = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        const Reply r = owner.send({"READ", "0-0", "1000"});
        ASSERT_FALSE(r.isError()) << r.text();
        bytes += resp::encodedSize(r);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The burst, the rate over the time it read, and the answers the kept entries gave.
    const double allowed = o.storeBytesPerSecond * (4 + seconds) + 3.0 * static_cast<double>(o.maxReadBytes + 300 * 1024);
    EXPECT_LE(static_cast<double>(bytes), allowed);
    EXPECT_TRUE(honestCreateAndJoin(gateway));
}

TEST_F(GatewayBoundsTest, ARejoinTokenLapsesAndASeatHoldsOneDevicesConnections) {
    TestGateway gateway(redis, quick());
    ASSERT_TRUE(gateway.started()) << gateway.error();
    RawClient creator(gateway.port());
    ASSERT_EQ(creator.send({"HELLO", kNs, "777", "Owner"}).text(), "OK");
    const Reply created = creator.send(createRequest("seat"));
    ASSERT_TRUE(created.isArray()) << created.text();
    const std::string token = created.elements[1].str;
    const std::string key = "ludo:" + kNs + ":{" + kNs + "/seat}";
    const std::string secret = redis.command({"HGET", key + ":p:1", "sec"}).str;
    const std::string lapsed = server::RejoinTokens(TestGateway::defaults().tokenKey)
                                   .issueUntil(key, 1, "777", secret, static_cast<int64_t>(std::time(nullptr)) - 10);

    struct Case {
        const char* what;
        std::string token;
        const char* answer;
    };
    for (const Case& c : {Case{"a lapsed token", lapsed, "BADSECRET"}, Case{"the token given", token, "OK"}}) {
        RawClient other(gateway.port());
        other.send({"HELLO", kNs, "777", "Owner"});
        const std::string text = other.send({"ATTACH", "seat", c.token}).text();
        EXPECT_EQ(text.substr(0, text.find(' ')), c.answer) << c.what << ": " << text;
    }
    // The device's two connections, then a third: the oldest (the creator's) is closed.
    RawClient reads(gateway.port());
    reads.send({"HELLO", kNs, "777", "Owner"});
    ASSERT_EQ(reads.send({"ATTACH", "seat", token}).text(), "OK");
    RawClient third(gateway.port());
    third.send({"HELLO", kNs, "777", "Owner"});
    ASSERT_EQ(third.send({"ATTACH", "seat", token}).text(), "OK");
    bool creatorClosed = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!creatorClosed && std::chrono::steady_clock::now() < end) {
        creatorClosed = creator.send({"BEAT"}).str.rfind("CLOSED", 0) == 0;
        if (!creatorClosed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(creatorClosed);
    EXPECT_EQ(reads.send({"BEAT"}).isError(), false);
    EXPECT_EQ(third.send({"BEAT"}).isError(), false);
    EXPECT_TRUE(honestCreateAndJoin(gateway));
}

}  // namespace
