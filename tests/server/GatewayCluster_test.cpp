// Game clients through the room gateway in front of a real cluster on loopback (3 primaries with a
// replica each): players meet through the sharded lobby and play; the primary of their room fails
// over under them and they rejoin to the same room; their room's slot moves while they play.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/multiplayer/ClientDevices.h"
#include "platform/multiplayer/RedisClient.h"
#include "server/ClusterRoomStore.h"
#include "server/Gateway.h"
#include "server/cluster/RedisCluster.h"

using namespace platform::multiplayer;
using namespace testsupport;

namespace {

server::cluster::RouterOptions seedsOf(const RedisCluster& c) {
    server::cluster::RouterOptions options;
    options.seeds = c.seeds();
    options.retryBudgetMs = 8000;
    return options;
}

class GatewayClusterTest : public ::testing::Test, public ClientDevices {
protected:
    RedisCluster cluster;
    server::ClusterRoomStore store{seedsOf(cluster)};
    server::Gateway gateway{store, gatewayOptions()};
    bool started = false;
    std::string error;

    GatewayClusterTest() { started = cluster.ok() && store.loadFunctions(error) && gateway.start(error); }
    ~GatewayClusterTest() override { devices.clear(); }

    static server::GatewayOptions gatewayOptions() {
        server::GatewayOptions o;
        o.tokenKey = "a key the test's gateways share";
        return o;
    }
    Device& add() { return ClientDevices::add(quickConfig("ludo://127.0.0.1:" + std::to_string(gateway.port()))); }
    static RedisClientControl& control(Device& d) { return *dynamic_cast<RedisClientControl*>(d.client.get()); }

    // Two players who meet through the lobby, a on seat 1 and b on seat 2.
    bool meet(Device& a, Device& b) {
        if (!connect(a) || !connect(b)) return false;
        if (join(a, [&] { a.client->opJoinRandomOrCreateRoom("first", options(2)); }) != 0) return false;
        if (join(b, [&] { b.client->opJoinRandomOrCreateRoom("second", options(2)); }) != 0) return false;
        return until([&] { return a.client->getCurrentRoom().players.size() == 2; });
    }
    // b raises `n` numbered events; true when a got each once, in order, from seat 2.
    bool delivered(Device& a, Device& b, int from, int n) {
        const size_t before = a.recorder.events.size();
        for (int i = from; i < from + n; ++i) b.client->opRaiseEvent(2, {{{1, Value::ofInt(i)}}});
        if (!until([&] { return a.recorder.events.size() >= before + n; })) return false;
        for (int i = 0; i < n; ++i) {
            const auto& [sender, content] = a.recorder.events[before + i];
            if (sender != 2 || content.empty() || content[0].at(1).asInt() != from + i) return false;
        }
        return a.recorder.events.size() == before + n;
    }
};

TEST_F(GatewayClusterTest, PlayersMeetThroughTheShardedLobbyAndPlay) {
    ASSERT_TRUE(started) << cluster.error() << error;
    Device& a = add();
    Device& b = add();
    ASSERT_TRUE(meet(a, b));
    EXPECT_EQ(b.client->getCurrentRoom().name, "first");
    EXPECT_EQ(b.client->getLocalPlayerNr(), 2);
    EXPECT_TRUE(delivered(a, b, 1, 20));
    a.client->addRoomProperties({{"board", Value::ofText("a1b2")}});
    ASSERT_TRUE(until([&] {
        const auto& p = b.client->getCurrentRoom().properties;
        return p.count("board") && p.at("board").asText() == "a1b2";
    }));
    // Full: no longer listed, so a third player opens a room of his own.
    Device& c = add();
    ASSERT_TRUE(connect(c));
    EXPECT_EQ(join(c, [&] { c.client->opJoinRandomOrCreateRoom("third", options(2)); }), 0);
    EXPECT_EQ(c.client->getCurrentRoom().name, "third");
    EXPECT_EQ(gateway.stats().refused, 0u);
}

TEST_F(GatewayClusterTest, TheRoomsPrimaryFailsOverAndThePlayersRejoinTheSameRoom) {
    ASSERT_TRUE(started) << cluster.error() << error;
    Device& a = add();
    Device& b = add();
    ASSERT_TRUE(meet(a, b));
    ASSERT_TRUE(delivered(a, b, 1, 5));
    a.client->addRoomProperties({{"board", Value::ofText("a1b2")}});
    ASSERT_TRUE(until([&] { return b.client->getCurrentRoom().properties.count("board") == 1; }));
    const std::string key = control(a).roomKeyForTests();
    const server::cluster::NodeAddress doomed = store.router().ownerOf(key);
    ASSERT_TRUE(cluster.waitForReplicas(10000));
    cluster.kill(doomed);

    // The players see the drop, and come back to their seats once the replica serves the room.
    ASSERT_TRUE(until([&] { return a.recorder.lost && b.recorder.lost; }, 30000));
    ASSERT_TRUE(cluster.waitForFailover(server::cluster::keyHashSlot(key), doomed, 30000));
    for (Device* d : {&a, &b}) {
        ASSERT_TRUE(until([&] { return d->client->getState() == ClientState::Disconnected || d->recorder.connected; }));
        d->recorder.connected = false;
        ASSERT_TRUE(connect(*d));
        ASSERT_EQ(join(*d, [&] { d->client->opJoinRoom("first", true); }), 0) << d->userId;
    }
    EXPECT_EQ(a.client->getLocalPlayerNr(), 1);
    EXPECT_EQ(b.client->getLocalPlayerNr(), 2);
    for (Device* d : {&a, &b}) EXPECT_EQ(d->client->getCurrentRoom().properties.at("board").asText(), "a1b2");
    EXPECT_NE(store.router().ownerOf(key), doomed);
    EXPECT_TRUE(delivered(a, b, 100, 10));
}

TEST_F(GatewayClusterTest, TheRoomsSlotMovesWhileThePlayersPlay) {
    ASSERT_TRUE(started) << cluster.error() << error;
    Device& a = add();
    Device& b = add();
    ASSERT_TRUE(meet(a, b));
    const std::string key = control(a).roomKeyForTests();
    const server::cluster::NodeAddress from = store.router().ownerOf(key);
    const server::cluster::NodeAddress to = cluster.anotherPrimary(from);
    // Move every slot of the room's primary below and including the room's, events flowing meanwhile.
    const int slot = server::cluster::keyHashSlot(key);
    std::atomic<bool> moved{false};
    bool resharded = false;
    std::thread tool([&] {
        resharded = cluster.reshardThrough(from, to, slot);
        moved = true;
    });
    // At a player's pace (the gateway bounds each connection's request rate).
    int sent = 0;
    bool inOrder = true;
    while ((!moved || sent < 40) && sent < 2000) {
        inOrder = inOrder && delivered(a, b, sent, 5);
        sent += 5;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    tool.join();
    ASSERT_TRUE(resharded);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(cluster.primaryOf(slot), to);
    EXPECT_TRUE(delivered(a, b, sent, 10));
    EXPECT_EQ(store.router().ownerOf(key), to);
    EXPECT_FALSE(a.recorder.lost || b.recorder.lost);
}

}  // namespace
