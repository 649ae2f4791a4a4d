// The room store over one real redis-server: calls from many threads at once, one read over the
// streams of several rooms, and the function library loaded once.
#include "server/RedisRoomStore.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/multiplayer/RedisServerFixture.h"

using namespace server;

namespace {

TEST(RedisRoomStore, CallsFromManyThreadsAndOneReadOverSeveralRooms) {
    testsupport::RedisServer redis;
    RedisRoomStore store(redis.address(), 4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&store, t] {
            for (int i = 0; i < 50; ++i) {
                Reply reply;
                const std::string key = "ludo:n:{n/r" + std::to_string(t % 3) + "}";
                EXPECT_TRUE(store.call(key, {"XADD", key + ":s", "*", "i", std::to_string(i)}, reply));
                EXPECT_FALSE(reply.isError()) << reply.str;
            }
        });
    for (std::thread& t : threads) t.join();

    std::vector<StreamBatch> batches;
    ASSERT_TRUE(store.read({{"ludo:n:{n/r0}", "0-0"}, {"ludo:n:{n/r1}", "0-0"}, {"ludo:n:{n/none}", "0-0"}}, 1000, 10,
                           batches));
    ASSERT_EQ(batches.size(), 2u);
    for (const StreamBatch& b : batches) {
        EXPECT_TRUE(b.roomKey == "ludo:n:{n/r0}" || b.roomKey == "ludo:n:{n/r1}") << b.roomKey;
        EXPECT_GE(b.entries.size(), 100u);
    }
    // Nothing after the last entry: the read waits its time and brings nothing.
    const std::string last = batches[0].entries.back().elements[0].str;
    ASSERT_TRUE(store.read({{batches[0].roomKey, last}}, 10, 20, batches));
    EXPECT_TRUE(batches.empty());

    std::string error;
    EXPECT_TRUE(store.loadFunctions(error)) << error;
}

// The follower learns which rooms got entries from the server's notices, not by reading them all.
TEST(RedisRoomStore, NoticesNameTheRoomsWhoseStreamsGotEntries) {
    testsupport::RedisServer redis;
    RedisRoomStore store(redis.address());
    std::vector<std::string> changed;
    ASSERT_TRUE(store.changedRooms(10, changed));
    EXPECT_TRUE(changed.empty());
    for (const char* room : {"a", "b", "a"}) {
        Reply reply;
        const std::string key = std::string("ludo:n:{n/") + room + "}";
        ASSERT_TRUE(store.call(key, {"XADD", key + ":s", "*", "f", "v"}, reply));
        ASSERT_TRUE(store.call(key, {"HSET", key + ":m", "f", "v"}, reply));  // no stream: no notice
    }
    std::vector<std::string> all;
    for (int i = 0; i < 10 && all.size() < 3; ++i) {
        ASSERT_TRUE(store.changedRooms(100, changed));
        all.insert(all.end(), changed.begin(), changed.end());
    }
    EXPECT_EQ(all, (std::vector<std::string>{"ludo:n:{n/a}", "ludo:n:{n/b}", "ludo:n:{n/a}"}));
}

TEST(RedisRoomStore, AServerThatCannotBeReachedAnswersNothing) {
    platform::multiplayer::ServerAddress nowhere;
    nowhere.isUnix = true;
    nowhere.path = "/nonexistent/redis.sock";
    RedisRoomStore store(nowhere);
    Reply reply;
    EXPECT_FALSE(store.call("k", {"PING"}, reply));
    std::vector<StreamBatch> batches;
    EXPECT_FALSE(store.read({{"k", "0-0"}}, 10, 10, batches));
    std::string error;
    EXPECT_FALSE(store.loadFunctions(error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
