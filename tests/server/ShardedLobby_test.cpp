// The lobby split into shards over a real cluster: shards spread over the primaries, a random join
// finds an open room by looking at a few shards, and entries of rooms that cannot take anyone go.
#include "server/ShardedLobby.h"

#include <gtest/gtest.h>

#include <set>

#include "server/ClusterRoomStore.h"
#include "server/cluster/RedisCluster.h"

using namespace server;
using server::cluster::NodeAddress;
using platform::multiplayer::Reply;

namespace {

const std::string kNs = "test/1";

std::string roomBase(const std::string& name) { return "ludo:" + kNs + ":{" + kNs + "/" + name + "}"; }

struct LobbyCluster {
    testsupport::RedisCluster cluster;
    std::unique_ptr<ClusterRoomStore> store;
    cluster::ClusterRouter* router = nullptr;
    std::unique_ptr<ShardedLobby> lobby;

    explicit LobbyCluster(LobbyOptions options) {
        if (!cluster.ok()) return;
        cluster::RouterOptions r;
        r.seeds = cluster.seeds();
        store = std::make_unique<ClusterRoomStore>(r);
        std::string error;
        if (!store->loadFunctions(error)) return;
        router = &store->router();
        lobby = std::make_unique<ShardedLobby>(*store, options);
    }

    // Creates a two-seat room as the gateway does, and lists it from the answer.
    bool create(const std::string& name) {
        Reply reply;
        std::string error;
        if (!router->command(roomBase(name),
                             {"FCALL", "ludo_create", "1", roomBase(name), name, "2", "60000", "60000", "10000", "1",
                              "1", "100", "u-" + name, "Player", "nonce", "0"},
                             reply, error) ||
            !reply.isArray() || reply.elements.size() < 11)
            return false;
        return lobby->update(kNs, name, 2, reply.elements[10].number() == 1);
    }

    // A random join of `user` through the lobby, trying each candidate as the gateway would.
    std::string randomJoin(const std::string& user, bool& failed) {
        return lobby->randomJoin(
            kNs, 2,
            [&](const std::string& room) {
                Reply reply;
                std::string error;
                if (!router->command(roomBase(room),
                                     {"FCALL", "ludo_join", "1", roomBase(room), "random", "2", user, "Player", "n"},
                                     reply, error))
                    return ShardedLobby::Attempt::Failed;
                if (reply.isError())
                    return reply.str.rfind("SAMEUSER", 0) == 0 ? ShardedLobby::Attempt::Skipped
                                                                : ShardedLobby::Attempt::Refused;
                lobby->update(kNs, room, 2, reply.elements[10].number() == 1);
                return ShardedLobby::Attempt::Joined;
            },
            failed);
    }

    long long listed(int seats, int shards) {
        long long count = 0;
        for (int s = 0; s < shards; ++s) {
            const std::string key = lobby->shardKey(kNs, seats, s);
            Reply r;
            std::string error;
            router->command(key, {"ZCARD", key}, r, error);
            count += r.integer;
        }
        return count;
    }
};

TEST(ShardedLobby, ShardsSpreadOverThePrimariesAndEachRoomIsListedOnce) {
    LobbyOptions options;
    options.shards = 16;
    LobbyCluster c(options);
    ASSERT_TRUE(c.lobby) << c.cluster.error();
    std::set<std::string> owners;
    for (int s = 0; s < options.shards; ++s) owners.insert(c.router->ownerOf(c.lobby->shardKey(kNs, 2, s)).text());
    EXPECT_EQ(owners.size(), 3u);
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(c.create("open" + std::to_string(i)));
    EXPECT_EQ(c.listed(2, options.shards), 40);
    std::vector<std::string> names;
    ASSERT_TRUE(c.lobby->names(kNs, 2, 50, names));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 40u);
    ASSERT_TRUE(c.lobby->names(kNs, 2, 7, names));
    EXPECT_EQ(names.size(), 7u);
    // The room functions keep their hands off a cluster's lobby: no single-server lobby key appears.
    for (const NodeAddress& p : c.router->primaries())
        EXPECT_EQ(c.cluster.command(p, {"EXISTS", "ludo:{" + kNs + "}:lobby:2"}).integer, 0) << p.text();
}

TEST(ShardedLobby, RandomJoinFindsAnOpenRoomAndDropsTheRoomsThatCannotTakeAnyone) {
    LobbyOptions options;
    options.shards = 1;  // one shard: every join looks at every room
    LobbyCluster c(options);
    ASSERT_TRUE(c.lobby) << c.cluster.error();
    bool failed = true;
    EXPECT_EQ(c.randomJoin("early", failed), "");
    EXPECT_FALSE(failed);  // an empty lobby is no failure

    ASSERT_TRUE(c.create("abandoned"));
    ASSERT_TRUE(c.create("waiting"));
    // Its only member leaves for good: the entry is stale, and a random join must not land there.
    Reply left;
    std::string error;
    Reply info;
    ASSERT_TRUE(c.router->command(roomBase("abandoned"), {"HGET", roomBase("abandoned") + ":p:1", "sec"}, info, error));
    ASSERT_TRUE(c.router->command(roomBase("abandoned"),
                                  {"FCALL", "ludo_leave", "1", roomBase("abandoned"), "1", info.str, "1"}, left, error));
    ASSERT_FALSE(left.isError()) << left.str;
    EXPECT_EQ(c.listed(2, 1), 2);

    EXPECT_EQ(c.randomJoin("u-waiting", failed), "");  // the creator is passed over, not dropped
    EXPECT_EQ(c.randomJoin("second", failed), "waiting");
    EXPECT_FALSE(failed);
    // Full now, and the abandoned one was dropped on the way: nothing is left to find.
    EXPECT_EQ(c.listed(2, 1), 0);
    EXPECT_EQ(c.randomJoin("third", failed), "");
}

TEST(ShardedLobby, ShardRefusesForeignKeysAndBadNames) {
    LobbyCluster c(LobbyOptions{});
    ASSERT_TRUE(c.lobby) << c.cluster.error();
    const std::string good = c.lobby->shardKey(kNs, 2, 0);
    struct Case {
        std::string key;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {roomBase("r"), {"add", "r"}},                       // a room key
        {"ludo:{" + kNs + "}:lobby:2", {"add", "r"}},        // the single-server lobby
        {good + ":x", {"add", "r"}},                         // anything after the tag
        {good, {"add", ""}},
        {good, {"add", "a}b"}},
        {good, {"add", std::string(200, 'n')}},
        {good, {"list", "1000"}},
        {good, {"list", "0"}},
        {good, {"flush", "r"}},
        {good, {}},
    };
    for (const Case& k : cases) {
        std::vector<std::string> args = {"FCALL", "ludo_shard", "1", k.key};
        args.insert(args.end(), k.args.begin(), k.args.end());
        Reply reply;
        std::string error;
        ASSERT_TRUE(c.router->command(k.key, args, reply, error)) << error;
        EXPECT_TRUE(reply.isError()) << k.key << " " << (k.args.empty() ? "" : k.args[0]);
    }
    EXPECT_EQ(c.listed(2, 16), 0);
}

}  // namespace
