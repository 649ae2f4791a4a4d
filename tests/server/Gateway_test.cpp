// Game clients through the room gateway on a real redis-server: they play as directly on Redis, but
// hold no secret; a raw client that speaks the protocol gets nothing the game does not ask for; a
// seat is taken back through another gateway with its rejoin token; TLS with a certificate made for
// the test.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "GatewayFixture.h"
#include "HostileSocket.h"
#include "platform/multiplayer/ClientDevices.h"
#include "platform/multiplayer/RedisClient.h"

using namespace platform::multiplayer;
using namespace testsupport;

namespace {

class GatewayTest : public ::testing::Test, public ClientDevices {
protected:
    RedisServer redis;
    TestGateway gateway{redis};

    ~GatewayTest() override { devices.clear(); }
    using ClientDevices::add;
    Device& add(const std::string& url) { return add(quickConfig(url)); }
    Device& add() { return add(gateway.url()); }

    static RedisClientControl& control(Device& d) { return *dynamic_cast<RedisClientControl*>(d.client.get()); }

    // Every key with its content, but for the times the members' beats move on.
    std::map<std::string, std::string> dataset() {
        static const std::set<std::string> kBeatTimes = {"seen", "exp", "swept"};
        std::map<std::string, std::string> out;
        for (const Reply& key : redis.command({"KEYS", "ludo:*"}).elements) {
            const std::string type = redis.command({"TYPE", key.str}).str;
            std::string& content = out[key.str];
            if (type == "stream") content = std::to_string(redis.command({"XLEN", key.str}).integer);
            if (type == "zset")
                for (const Reply& m : redis.command({"ZRANGE", key.str, "0", "-1"}).elements) content += m.str + ",";
            if (type != "hash") continue;
            const Reply all = redis.command({"HGETALL", key.str});
            std::map<std::string, std::string> fields;
            for (size_t i = 0; i + 1 < all.elements.size(); i += 2)
                if (!kBeatTimes.count(all.elements[i].str)) fields[all.elements[i].str] = all.elements[i + 1].str;
            for (const auto& [f, v] : fields) content += f + "=" + v + ",";
        }
        return out;
    }
};

TEST_F(GatewayTest, TwoDevicesPlayThroughTheGatewayAndNeitherHoldsASecret) {
    ASSERT_TRUE(gateway.started()) << gateway.error();
    Device& a = add();
    Device& b = add();
    ASSERT_TRUE(connect(a));
    ASSERT_TRUE(connect(b));
    ASSERT_EQ(join(a, [&] { a.client->opCreateRoom("r", options(4)); }), 0);
    ASSERT_EQ(join(b, [&] { b.client->opJoinRoom("r", false); }), 0);
    EXPECT_EQ(b.client->getLocalPlayerNr(), 2);

    b.client->opRaiseEvent(2, {{{0, Value::ofInt(2)}, {1, Value::ofInt(4)}}});
    a.client->addRoomProperties({{"currentPlayerNr", Value::ofInt(2)}});
    ASSERT_TRUE(until([&] { return !a.recorder.events.empty(); }));
    EXPECT_EQ(a.recorder.events[0].first, 2);
    ASSERT_TRUE(until([&] {
        const auto& p = b.client->getCurrentRoom().properties;
        return p.count("currentPlayerNr") && p.at("currentPlayerNr").asInt() == 2;
    }));

    // What each client holds is a token, not the secret the server keeps for its seat.
    const std::string key = control(b).roomKeyForTests();
    for (Device* d : {&a, &b}) {
        const std::string nr = std::to_string(d->client->getLocalPlayerNr());
        const std::string secret = redis.command({"HGET", key + ":p:" + nr, "sec"}).str;
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(control(*d).secretForTests().find(secret), std::string::npos);
    }
    // One stream read serves the room's readers at the gateway.
    EXPECT_EQ(gateway.gateway().stats().refused, 0u);
}

TEST_F(GatewayTest, ARawClientGetsNothingTheGameDoesNotAskForAndChangesNoRoom) {
    ASSERT_TRUE(gateway.started()) << gateway.error();
    Device& a = add();
    Device& b = add();
    ASSERT_TRUE(connect(a));
    ASSERT_TRUE(connect(b));
    ASSERT_EQ(join(a, [&] { a.client->opCreateRoom("v", options(4)); }), 0);
    ASSERT_EQ(join(b, [&] { b.client->opJoinRoom("v", false); }), 0);
    const std::string tokenOfA = control(a).secretForTests();
    ASSERT_TRUE(until([&] { return a.client->getCurrentRoom().players.size() == 2; }));
    const std::map<std::string, std::string> before = dataset();
    const std::string ns = "00000000-0000-0000-0000-000000000000/1.0";
    const std::string victim = "ludo:" + ns + ":{" + ns + "/v}";

    RawClient raw(gateway.port());
    ASSERT_TRUE(raw.isOpen()) << raw.error();
    struct Case {
        const char* what;
        std::vector<std::string> request;
        const char* refusal;  // the answer's first word
    };
    const std::vector<Case> cases = {
        {"a request before HELLO", {"RAISE", "1", "2", "5:1:02:i6"}, "NOHELLO"},
        {"HELLO in the tag of a key", {"HELLO", "x}:p:1", "999", "Mallory"}, "BADVALUE"},
        {"HELLO", {"HELLO", ns, "999", "Mallory"}, "OK"},
        {"a second HELLO as another user", {"HELLO", ns, "500", "Mallory"}, "BADVALUE"},
        {"a raise with no seat", {"RAISE", "1", "2", "5:1:02:i6"}, "NOTINROOM"},
        {"a property write with no seat", {"PROPS", "1", "r", "P1_playerLife", "i0"}, "NOTINROOM"},
        {"closing a room with no seat", {"ATTR", "1", "open", "0"}, "NOTINROOM"},
        {"a Redis command", {"HGET", victim + ":p:1", "sec"}, "UNKNOWN"},
        {"a room function", {"FCALL", "ludo_raise", "1", victim, "2:p:1", "x", "5", "2", "d"}, "UNKNOWN"},
        {"the lobby written", {"ZADD", "ludo:{" + ns + "}:lobby:4", "0", "fake"}, "UNKNOWN"},
        {"member 1's seat with a forged token", {"ATTACH", "v", "1." + std::string(64, 'a')}, "BADSECRET"},
        {"member 1's seat with its real token but another user id", {"ATTACH", "v", tokenOfA}, "BADSECRET"},
        {"a rejoin of member 1's seat with its real token", {"REJOIN", "v", tokenOfA}, "BADSECRET"},
        {"a forged member number as a token", {"ATTACH", "v", "2:p:1"}, "BADSECRET"},
        {"a room name that leaves its tag", {"JOIN", "v}:p:1"}, "BADVALUE"},
        {"a 100 kB room name", {"CREATE", std::string(100000, 'n'), "4", "500000000", "60000", "10000", "1", "1", "1000"},
         "BADVALUE"},
        {"a room of a million stream entries", {"CREATE", "big", "4", "500000000", "60000", "10000", "1", "1", "1000000"},
         "BADVALUE"},
        {"a lobby read of 1000 rooms", {"LOBBY", "4", "1000"}, "BADVALUE"},
    };
    for (const Case& c : cases) {
        const Reply reply = raw.send(c.request);
        EXPECT_EQ(reply.text().substr(0, reply.text().find(' ')), c.refusal) << c.what << ": " << reply.text();
    }
    EXPECT_EQ(dataset(), before);

    // A request larger than any the game makes ends the connection.
    const Reply huge = raw.send({"PROPS", "1", "r", "k", "s" + std::string(700 * 1024, 'x')});
    EXPECT_EQ(huge.str.substr(0, 8), "PROTOCOL") << huge.text();
    EXPECT_EQ(raw.send({"BEAT"}).str.substr(0, 6), "CLOSED");

    // A flood is cut short without reaching the server. The requests go in one batch to a gateway
    // that allows one a second, so a machine however slow still sends them faster than that.
    server::GatewayOptions slowly = TestGateway::defaults();
    slowly.requestsPerSecond = 1;
    TestGateway strict(redis, slowly);
    ASSERT_TRUE(strict.started()) << strict.error();
    testsupport::HostileSocket flood(strict.port());
    ASSERT_TRUE(flood.isOpen());
    std::string requests = platform::multiplayer::resp::encodeCommand({"HELLO", ns, "998", "Flood"});
    for (int i = 0; i < 40; ++i) requests += platform::multiplayer::resp::encodeCommand({"INFO", "v"});
    ASSERT_TRUE(flood.sendBytes(requests));
    int busy = 0;
    for (int i = 0; i < 41; ++i) busy += flood.answer(30000).str.rfind("BUSY", 0) == 0;
    EXPECT_GT(busy, 0);
    EXPECT_EQ(dataset(), before);

    // The devices play on.
    b.client->opRaiseEvent(3, {{{0, Value::ofInt(2)}}});
    ASSERT_TRUE(until([&] { return !a.recorder.events.empty(); }));
    EXPECT_EQ(a.recorder.events.size(), 1u);
    EXPECT_EQ(a.recorder.events[0].first, 2);
}

TEST_F(GatewayTest, ASeatIsTakenBackThroughAnotherGatewayWithItsToken) {
    ASSERT_TRUE(gateway.started()) << gateway.error();
    TestGateway second(redis);
    server::GatewayOptions foreignOptions = TestGateway::defaults();
    foreignOptions.tokenKey = "another service's key";
    TestGateway foreign(redis, foreignOptions);
    ASSERT_TRUE(second.started() && foreign.started());

    Device& a = add();
    Device& b = add();
    ASSERT_TRUE(connect(a));
    ASSERT_TRUE(connect(b));
    ASSERT_EQ(join(a, [&] { a.client->opCreateRoom("r", options(2)); }), 0);
    ASSERT_EQ(join(b, [&] { b.client->opJoinRoom("r", false); }), 0);
    const std::string token = control(b).secretForTests();
    const std::string ns = "00000000-0000-0000-0000-000000000000/1.0";

    // The same user through a gateway of another service: the token is worth nothing there.
    RawClient stranger(foreign.port());
    stranger.send({"HELLO", ns, b.userId, "Android"});
    EXPECT_EQ(stranger.send({"ATTACH", "r", token}).str.substr(0, 9), "BADSECRET");

    // b's device goes quiet and comes back through the second gateway: same seat, same number.
    b.client->opLeaveRoom(true);
    ASSERT_TRUE(until([&] { return b.client->getState() == ClientState::Connected; }));
    RawClient back(second.port());
    ASSERT_TRUE(back.isOpen());
    EXPECT_EQ(back.send({"HELLO", ns, b.userId, "Android"}).text(), "OK");
    const Reply rejoined = back.send({"REJOIN", "r", token});
    ASSERT_TRUE(rejoined.isArray()) << rejoined.text();
    EXPECT_EQ(rejoined.elements[0].integer, 2);
    // A token for the same seat, with its lifetime from now.
    EXPECT_EQ(server::RejoinTokens::memberOf(rejoined.elements[1].str), 2);
    EXPECT_EQ(back.send({"RAISE", "1", "4", encodeContent({{{0, Value::ofInt(2)}}})}).text(), "OK");
    ASSERT_TRUE(until([&] { return !a.recorder.events.empty(); }));
    EXPECT_EQ(a.recorder.events[0].first, 2);
}

}  // namespace
