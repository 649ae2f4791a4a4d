// The router against real clusters on loopback (3 primaries, 1 replica each): rooms spread over
// every primary, a slot that moves is followed, a primary that dies is waited out.
#include "server/cluster/ClusterRouter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

#include "platform/multiplayer/ServerFunctions.h"
#include "server/cluster/RedisCluster.h"

using namespace server::cluster;
using platform::multiplayer::Reply;

namespace {

const std::string kNs = "test/1";

std::string roomBase(const std::string& name) { return "ludo:" + kNs + ":{" + kNs + "/" + name + "}"; }

// A room as the gateway makes one over a cluster: two seats, its creator as member 1, listed in the
// lobby by the gateway rather than by the functions.
bool createRoom(ClusterRouter& router, const std::string& name, std::string& error) {
    Reply reply;
    const bool answered = router.command(roomBase(name),
                                         {"FCALL", "ludo_create", "1", roomBase(name), name, "2", "60000", "60000",
                                          "10000", "1", "1", "100", "user-" + name, "Player", "nonce", "0"},
                                         reply, error, ClusterRouter::Key::SlotOnly);
    if (answered && reply.isError()) error = reply.str;
    return answered && !reply.isError();
}

// The room's name as the functions read it back through the router, "" when it is not there.
std::string roomName(ClusterRouter& router, const std::string& name) {
    Reply reply;
    std::string error;
    if (!router.command(roomBase(name), {"FCALL", "ludo_info", "1", roomBase(name)}, reply, error,
                        ClusterRouter::Key::SlotOnly))
        return "";
    return reply.isArray() && !reply.elements.empty() ? reply.elements[0].str : "";
}

// The name kept in a room's own attributes key, read as a plain command of that key.
std::string storedName(ClusterRouter& router, const std::string& name) {
    Reply reply;
    std::string error;
    const std::string key = roomBase(name) + ":m";
    return router.command(key, {"HGET", key, "name"}, reply, error) ? reply.str : "";
}

// The names of several rooms read from their attributes keys in one pipeline, in order.
std::vector<std::string> roomNames(ClusterRouter& router, const std::vector<std::string>& names) {
    std::vector<std::string> keys;
    std::vector<std::vector<std::string>> batch;
    for (const std::string& n : names) {
        keys.push_back(roomBase(n) + ":m");
        batch.push_back({"HGET", keys.back(), "name"});
    }
    std::vector<Reply> replies;
    std::string error;
    std::vector<std::string> out;
    if (!router.pipeline(keys, batch, replies, error)) return out;
    for (const Reply& r : replies) out.push_back(r.str);
    return out;
}

RouterOptions optionsFor(const testsupport::RedisCluster& cluster) {
    RouterOptions options;
    options.seeds = cluster.seeds();
    return options;
}

// Room names whose keys fall in slots [first, first + count).
std::vector<std::string> namesInSlots(int first, int count, int wanted) {
    std::vector<std::string> names;
    for (int i = 0; static_cast<int>(names.size()) < wanted && i < 10000000; ++i) {
        const std::string name = "m" + std::to_string(i);
        const int slot = keyHashSlot(roomBase(name));
        if (slot >= first && slot < first + count) names.push_back(name);
    }
    return names;
}

TEST(ClusterRouter, RoomsSpreadOverEveryPrimaryAndEachHasTheFunctions) {
    testsupport::RedisCluster cluster;
    ASSERT_TRUE(cluster.ok()) << cluster.error();
    ClusterRouter router(optionsFor(cluster));
    std::string error;
    ASSERT_TRUE(router.start(error)) << error;
    const std::vector<NodeAddress> primaries = router.primaries();
    ASSERT_EQ(primaries.size(), 3u);
    for (const NodeAddress& p : primaries)
        EXPECT_EQ(cluster.command(p, {"FCALL", "ludo_version", "0"}).integer, platform::multiplayer::kServerFunctionsVersion) << p.text();

    const int rooms = 90;
    for (int i = 0; i < rooms; ++i) ASSERT_TRUE(createRoom(router, "room" + std::to_string(i), error)) << error;
    int found = 0;
    for (const NodeAddress& p : primaries) {
        int here = 0;
        for (int i = 0; i < rooms; ++i) {
            const std::string base = roomBase("room" + std::to_string(i));
            // Our slot is the server's, and the room's keys are where the router sent them.
            EXPECT_EQ(cluster.command(p, {"CLUSTER", "KEYSLOT", base + ":m"}).integer, keyHashSlot(base + ":m"));
            if (router.ownerOf(base) == p && cluster.command(p, {"EXISTS", base + ":m"}).integer == 1) ++here;
        }
        EXPECT_GT(here, 10) << p.text();
        found += here;
    }
    EXPECT_EQ(found, rooms);
    EXPECT_EQ(router.stats().moved, 0u);
}

TEST(ClusterRouter, FollowsASlotMovedKeyByKeyWithAskThenMoved) {
    testsupport::RedisCluster cluster;
    ASSERT_TRUE(cluster.ok()) << cluster.error();
    ClusterRouter router(optionsFor(cluster));
    std::string error;
    ASSERT_TRUE(router.start(error)) << error;
    const std::string name = "walker";
    ASSERT_TRUE(createRoom(router, name, error)) << error;
    // Rooms of every primary beside it, read in one pipeline with it.
    const std::vector<std::string> all = {"p0", name, "p1", "p2", "p3", "p4"};
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == name) continue;
        ASSERT_TRUE(createRoom(router, all[i], error)) << error;
    }
    const std::string base = roomBase(name);
    const int slot = keyHashSlot(base);
    const NodeAddress from = router.ownerOf(base);
    NodeAddress to;
    for (const NodeAddress& p : router.primaries())
        if (p != from) to = p;
    const std::string s = std::to_string(slot);

    // Half way: the slot is migrating and its keys are already on the target.
    ASSERT_EQ(cluster.command(to, {"CLUSTER", "SETSLOT", s, "IMPORTING", cluster.nodeId(from)}).str, "OK");
    ASSERT_EQ(cluster.command(from, {"CLUSTER", "SETSLOT", s, "MIGRATING", cluster.nodeId(to)}).str, "OK");
    const Reply keys = cluster.command(from, {"CLUSTER", "GETKEYSINSLOT", s, "100"});
    ASSERT_GT(keys.elements.size(), 0u);
    std::vector<std::string> migrate = {"MIGRATE", to.host, std::to_string(to.port), "", "0", "5000", "KEYS"};
    for (const Reply& k : keys.elements) migrate.push_back(k.str);
    ASSERT_EQ(cluster.command(from, migrate).str, "OK");
    EXPECT_EQ(roomNames(router, all), all);
    EXPECT_GE(router.stats().asked, 1u);
    EXPECT_EQ(storedName(router, name), name);
    EXPECT_GE(router.stats().asked, 2u);
    EXPECT_EQ(router.ownerOf(base), from);  // an ASK does not move the slot for good

    // Done: every node learns the new owner; the old one now answers MOVED.
    for (const NodeAddress& p : router.primaries())
        ASSERT_EQ(cluster.command(p, {"CLUSTER", "SETSLOT", s, "NODE", cluster.nodeId(to)}).str, "OK") << p.text();
    EXPECT_EQ(roomNames(router, all), all);
    EXPECT_GE(router.stats().moved, 1u);
    EXPECT_EQ(router.ownerOf(base), to);
}

TEST(ClusterRouter, FollowsAReshardByTheClusterTool) {
    testsupport::RedisCluster cluster;
    ASSERT_TRUE(cluster.ok()) << cluster.error();
    ClusterRouter router(optionsFor(cluster));
    std::string error;
    ASSERT_TRUE(router.start(error)) << error;
    const NodeAddress from = router.primaries()[0];
    const NodeAddress to = router.primaries()[1];
    // The tool moves a source's lowest slots first: rooms there move with them.
    const int first = cluster.firstSlotOf(from);
    ASSERT_GE(first, 0);
    const std::vector<std::string> names = namesInSlots(first, 20, 12);
    ASSERT_EQ(names.size(), 12u);
    for (const std::string& n : names) ASSERT_TRUE(createRoom(router, n, error)) << error;
    // Rooms in use while they move: every call gets its answer, and no write is lost or doubled.
    std::atomic<bool> moving{true};
    std::atomic<int> failed{0};
    std::vector<std::thread> users;
    std::vector<long long> counted(names.size());
    for (size_t t = 0; t < 4; ++t)
        users.emplace_back([&, t] {
            for (size_t round = 0; moving || round < 3; ++round)
                for (size_t i = t; i < names.size(); i += 4) {
                    Reply reply;
                    std::string why;
                    const std::string counter = roomBase(names[i]) + ":count";
                    if (!router.command(counter, {"INCR", counter}, reply, why) || reply.isError()) ++failed;
                    else ++counted[i];
                    if (roomName(router, names[i]) != names[i]) ++failed;
                }
        });
    const bool resharded = cluster.reshard(from, to, 20);
    moving = false;
    for (std::thread& u : users) u.join();
    ASSERT_TRUE(resharded);
    EXPECT_EQ(failed, 0);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& n = names[i];
        EXPECT_EQ(cluster.primaryOf(keyHashSlot(roomBase(n))), to) << n;
        EXPECT_EQ(roomName(router, n), n);
        EXPECT_EQ(router.ownerOf(roomBase(n)), to) << n;
        EXPECT_EQ(std::atoll(cluster.command(to, {"GET", roomBase(n) + ":count"}).str.c_str()), counted[i]) << n;
    }
    EXPECT_GE(router.stats().moved, 1u);
}

TEST(ClusterRouter, WaitsOutTheFailoverOfAPrimaryAndLoadsTheFunctionsOnTheNewOne) {
    testsupport::RedisCluster cluster;
    ASSERT_TRUE(cluster.ok()) << cluster.error();
    RouterOptions options = optionsFor(cluster);
    options.retryBudgetMs = 20000;
    ClusterRouter router(options);
    std::string error;
    ASSERT_TRUE(router.start(error)) << error;
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) {
        names.push_back("f" + std::to_string(i));
        ASSERT_TRUE(createRoom(router, names.back(), error)) << error;
    }
    const NodeAddress doomed = router.ownerOf(roomBase(names[0]));
    ASSERT_TRUE(cluster.waitForReplicas(10000));
    // The replica that takes over lacks the functions (as a node added empty would), so the
    // router has to give them to it.
    const std::vector<NodeAddress> replicas = cluster.replicasOf(doomed);
    ASSERT_EQ(replicas.size(), 1u);
    ASSERT_EQ(cluster.command(replicas[0], {"CONFIG", "SET", "replica-read-only", "no"}).str, "OK");
    ASSERT_EQ(cluster.command(replicas[0], {"FUNCTION", "DELETE", "ludo"}).str, "OK");
    ASSERT_TRUE(cluster.command(replicas[0], {"FCALL", "ludo_version", "0"}).isError());
    const uint64_t loadsBefore = router.stats().libraryLoads;
    cluster.kill(doomed);

    // The first call waits until the replica has taken over, and finds the room there.
    EXPECT_EQ(roomName(router, names[0]), names[0]);
    const NodeAddress promoted = router.ownerOf(roomBase(names[0]));
    EXPECT_NE(promoted, doomed);
    EXPECT_EQ(cluster.primaryOf(keyHashSlot(roomBase(names[0]))), promoted);
    for (const std::string& n : names) EXPECT_EQ(roomName(router, n), n);
    EXPECT_TRUE(createRoom(router, "after", error)) << error;
    EXPECT_GT(router.stats().retried, 0u);
    EXPECT_EQ(router.stats().libraryLoads, loadsBefore + 1);
    EXPECT_EQ(promoted, replicas[0]);
    EXPECT_EQ(cluster.command(promoted, {"FCALL", "ludo_version", "0"}).integer, platform::multiplayer::kServerFunctionsVersion);
}

}  // namespace
