// The room store over a real cluster on loopback (3 primaries, 1 replica each): the functions on
// every primary, calls and one read over rooms of every primary, and ludo-server loading the
// functions onto a cluster given by its seeds.
#include "server/ClusterRoomStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <set>
#include <thread>

#include "platform/multiplayer/ServerFunctions.h"
#include "server/cluster/RedisCluster.h"

using namespace server;

namespace {

cluster::RouterOptions seedsOf(const testsupport::RedisCluster& c) {
    cluster::RouterOptions options;
    options.seeds = c.seeds();
    return options;
}

std::string roomKey(int i) { return "ludo:n:{n/r" + std::to_string(i) + "}"; }

TEST(ClusterRoomStore, CallsAndOneReadOverRoomsOfEveryPrimary) {
    testsupport::RedisCluster c;
    ASSERT_TRUE(c.ok()) << c.error();
    ClusterRoomStore store(seedsOf(c));
    std::string error;
    ASSERT_TRUE(store.loadFunctions(error)) << error;
    for (const cluster::NodeAddress& p : store.router().primaries())
        EXPECT_EQ(c.command(p, {"FCALL", "ludo_version", "0"}).integer, platform::multiplayer::kServerFunctionsVersion);

    const int rooms = 30;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&store, t] {
            for (int i = t; i < rooms; i += 6) {
                Reply reply;
                EXPECT_TRUE(store.call(roomKey(i), {"XADD", roomKey(i) + ":s", "*", "i", std::to_string(i)}, reply));
                EXPECT_FALSE(reply.isError()) << reply.str;
            }
        });
    for (std::thread& t : threads) t.join();

    std::vector<StreamCursor> cursors;
    std::set<std::string> owners;
    for (int i = 0; i < rooms; ++i) {
        cursors.push_back({roomKey(i), "0-0"});
        owners.insert(store.router().ownerOf(roomKey(i)).text());
    }
    EXPECT_EQ(owners.size(), 3u);
    cursors.push_back({"ludo:n:{n/none}", "0-0"});
    std::vector<StreamBatch> batches;
    ASSERT_TRUE(store.read(cursors, 100, 50, batches));
    EXPECT_EQ(batches.size(), static_cast<size_t>(rooms));
    for (StreamCursor& cursor : cursors)
        for (const StreamBatch& b : batches)
            if (b.roomKey == cursor.roomKey) cursor.lastId = b.entries.back().elements[0].str;

    // Nothing new: the read waits out its time. An entry made meanwhile ends the wait early.
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(store.read(cursors, 100, 100, batches));
    EXPECT_TRUE(batches.empty());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    std::thread late([&store] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Reply reply;
        store.call(roomKey(7), {"XADD", roomKey(7) + ":s", "*", "late", "1"}, reply);
    });
    ASSERT_TRUE(store.read(cursors, 100, 2000, batches));
    late.join();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].roomKey, roomKey(7));
}

TEST(ClusterRoomStore, NoticesNameTheRoomsThatGotEntriesOnEveryPrimary) {
    testsupport::RedisCluster c;
    ASSERT_TRUE(c.ok()) << c.error();
    ClusterRoomStore store(seedsOf(c));
    std::string error;
    ASSERT_TRUE(store.loadFunctions(error)) << error;
    std::vector<std::string> changed;
    // The first call subscribes on every primary: what came before was not heard.
    EXPECT_FALSE(store.changedRooms(0, changed));
    ASSERT_TRUE(store.changedRooms(0, changed));
    EXPECT_TRUE(changed.empty());
    std::set<std::string> wanted, owners;
    for (int i = 0; i < 12; ++i) {
        Reply reply;
        ASSERT_TRUE(store.call(roomKey(i), {"XADD", roomKey(i) + ":s", "*", "i", "1"}, reply));
        wanted.insert(roomKey(i));
        owners.insert(store.router().ownerOf(roomKey(i)).text());
    }
    EXPECT_EQ(owners.size(), 3u);
    std::set<std::string> heard;
    for (int i = 0; i < 20 && heard.size() < wanted.size(); ++i) {
        ASSERT_TRUE(store.changedRooms(100, changed));
        heard.insert(changed.begin(), changed.end());
    }
    EXPECT_EQ(heard, wanted);
    // Nothing new: the wait is spent and nothing named.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(store.changedRooms(50, changed));
    EXPECT_TRUE(changed.empty());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST(ClusterRoomStore, ServerLoadsTheFunctionsOntoAClusterGivenBySeeds) {
    testsupport::RedisCluster c;
    ASSERT_TRUE(c.ok()) << c.error();
    std::string seeds;
    for (const cluster::NodeAddress& s : c.seeds()) seeds += (seeds.empty() ? "" : ",") + s.text();
    const std::string command = std::string(LUDO_BINARY_DIR) + "/app/ludo-server --cluster " + seeds + " --load-functions";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    ClusterRoomStore store(seedsOf(c));
    std::string error;
    ASSERT_TRUE(store.loadFunctions(error)) << error;
    EXPECT_EQ(store.router().stats().libraryLoads, 0u);  // all there already
    for (const cluster::NodeAddress& p : store.router().primaries())
        EXPECT_EQ(c.command(p, {"FCALL", "ludo_version", "0"}).integer, platform::multiplayer::kServerFunctionsVersion);
}

// A room function names its room by a base that no key is, so a node that is handing the room's
// slot over answers ASK for it before a single key has moved: the call must wait for the move
// rather than run on the target, where the room is not yet.
TEST(ClusterRoomStore, ARoomFunctionCalledWhileItsSlotMovesWaitsForTheMove) {
    testsupport::RedisCluster c;
    ASSERT_TRUE(c.ok()) << c.error();
    ClusterRoomStore store(seedsOf(c));
    std::string error;
    ASSERT_TRUE(store.loadFunctions(error)) << error;
    const std::string ns = "test/1", name = "mover", base = "ludo:" + ns + ":{" + ns + "/" + name + "}";
    Reply reply;
    ASSERT_TRUE(store.call(base, {"FCALL", "ludo_create", "1", base, name, "2", "60000", "60000", "10000", "1", "1",
                                  "100", "u1", "Player", "nonce", "0"},
                           reply));
    ASSERT_TRUE(reply.isArray()) << reply.str;
    const cluster::NodeAddress from = store.router().ownerOf(base);
    const cluster::NodeAddress to = c.anotherPrimary(from);
    const std::string slot = std::to_string(cluster::keyHashSlot(base));
    ASSERT_EQ(c.command(to, {"CLUSTER", "SETSLOT", slot, "IMPORTING", c.nodeId(from)}).str, "OK");
    ASSERT_EQ(c.command(from, {"CLUSTER", "SETSLOT", slot, "MIGRATING", c.nodeId(to)}).str, "OK");

    // The room's keys stay on the old node for a while yet. Timed from before the mover starts, so
    // the call cannot seem quicker than the move on a slow machine.
    const auto start = std::chrono::steady_clock::now();
    std::thread mover([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::vector<std::string> migrate = {"MIGRATE", to.host, std::to_string(to.port), "", "0", "5000", "KEYS"};
        for (const Reply& k : c.command(from, {"CLUSTER", "GETKEYSINSLOT", slot, "100"}).elements) migrate.push_back(k.str);
        c.command(from, migrate);
        for (const cluster::NodeAddress& p : store.router().primaries())
            c.command(p, {"CLUSTER", "SETSLOT", slot, "NODE", c.nodeId(to)});
    });
    Reply info;
    const bool answered = store.call(base, {"FCALL", "ludo_info", "1", base}, info);
    const auto took = std::chrono::steady_clock::now() - start;
    mover.join();
    ASSERT_TRUE(answered);
    ASSERT_TRUE(info.isArray() && !info.elements.empty()) << "the room was not found while it moved";
    EXPECT_EQ(info.elements[0].str, name);
    EXPECT_GE(took, std::chrono::milliseconds(250));
    EXPECT_EQ(store.router().ownerOf(base), to);
}

TEST(ClusterRoomStore, SeedListsAreHostPortPairsWithCredentialsInFront) {
    struct Case {
        const char* text;
        size_t seeds;  // 0: refused
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {"127.0.0.1:7000", 1, "", ""}, {"a:1,b:2,c:3", 3, "", ""}, {"", 0, "", ""}, {"a:1,", 0, "", ""},
        {"a", 0, "", ""}, {":7000", 0, "", ""}, {"a:0", 0, "", ""}, {"a:1,,b:2", 0, "", ""},
        {"default:s3cr@t@a:1,b:2", 2, "default", "s3cr@t"}, {"nopassword@a:1", 0, "", ""}, {"u:@a:1", 0, "", ""},
    };
    for (const Case& k : cases) {
        cluster::RouterOptions options;
        const bool ok = parseClusterSeeds(k.text, options);
        EXPECT_EQ(ok ? options.seeds.size() : 0u, k.seeds) << k.text;
        if (!ok) continue;
        EXPECT_EQ(options.user, k.user) << k.text;
        EXPECT_EQ(options.password, k.password) << k.text;
    }
}

// Nodes that take a password: the router sends AUTH on every connection, to every node.
TEST(ClusterRoomStore, AClusterWithAPasswordIsReachedWithIt) {
    testsupport::RedisCluster c;
    ASSERT_TRUE(c.ok()) << c.error();
    for (const cluster::NodeAddress& n : c.seeds()) {
        ASSERT_EQ(c.command(n, {"CONFIG", "SET", "masterauth", "pw-for-tests"}).str, "OK");
        ASSERT_EQ(c.command(n, {"ACL", "SETUSER", "gateway", "on", ">pw-for-tests", "~*", "&*", "+@all"}).str, "OK");
    }
    for (const cluster::NodeAddress& n : c.seeds())
        ASSERT_EQ(c.command(n, {"ACL", "SETUSER", "default", "off"}).str, "OK");
    cluster::RouterOptions wrong = seedsOf(c);
    ClusterRoomStore without(wrong);
    std::string error;
    EXPECT_FALSE(without.loadFunctions(error));
    cluster::RouterOptions right;
    ASSERT_TRUE(parseClusterSeeds("gateway:pw-for-tests@" + wrong.seeds[0].text(), right));
    right.retryBudgetMs = 1000;
    ClusterRoomStore with(right);
    ASSERT_TRUE(with.loadFunctions(error)) << error;
    Reply reply;
    ASSERT_TRUE(with.call(roomKey(1), {"XADD", roomKey(1) + ":s", "*", "i", "1"}, reply));
    EXPECT_FALSE(reply.isError()) << reply.str;
}

}  // namespace
