// What only the Redis store does: the address and its password, an unreachable, stalled or
// restarted server, the key layout, and what a crash of the server keeps.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <tuple>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/support/Frames.h"
#include "platform/CloudRedisServer.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/clouddb/RedisBackend.h"
#include "platform/clouddb/RedisLink.h"

namespace cdb = platform::clouddb;

namespace {

using testsupport::CloudRedisServer;
using testsupport::frames;
using testsupport::waitFor;

// Runs the cloud database client against private redis-server processes and checks the values,
// errors and log lines that come back. SetUp() resets the engine and makes the app, client() opens
// a database on a URL, and push() starts a write that is still pending when it returns. waitFor()
// must then run frames until the future completes. Completion does not mean success, so the tests
// look at error() or result() next.
class CloudRedisTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        // Only the engine's clock is virtual. waitFor() and the stall test below measure real time
        // with steady_clock, because the server runs in real time.
        engine::Clock::getInstance().useVirtual(1'700'000'000'000);
        app_ = cdb::App::create({"redis-test", "", "", "", ""});
    }
    std::unique_ptr<cdb::Database> client(const std::string& url) { return cdb::Database::createClient(app_, url); }
    // Writes two fields in one update. The device id follows from the user, so "user_17" gets
    // "dev-user_17", the value the indexed queries look for; the coins tell one push from a later
    // one.
    static cdb::Future<cdb::WriteDone> push(cdb::Database& db, const std::string& user, int64_t coins) {
        return db.getReference("users/" + user).updateChildren({{"Coin", coins}, {"PlayerDeviceId", "dev-" + user}});
    }
    cdb::App* app_ = nullptr;
};

TEST(RedisAddressTest, ReadsEveryFormAndNeverShowsThePassword) {
    struct Case {
        const char* url;
        bool ok;
        bool isUnix = false;
        const char* host = "";
        int port = 0;
        const char* user = "";
        const char* password = "";
        int db = 0;
    };
    // The escape %40 becomes "@" in the password. In "ludo:p:w@[::1]:6380/15" the first colon ends
    // the user, the password keeps its own colon, and the host loses its brackets. Among the
    // refused rows are a missing port, ports 0 and 65536 (one above the highest), a cut-off escape
    // and a relative socket path.
    const Case cases[] = {
        {"redis://127.0.0.1:6379", true, false, "127.0.0.1", 6379, "", "", 0},
        {"redis://cloud.example:7000/3", true, false, "cloud.example", 7000, "", "", 3},
        {"redis://:pa%40ss@h:1/", true, false, "h", 1, "", "pa@ss", 0},
        {"redis://ludo:p:w@[::1]:6380/15", true, false, "::1", 6380, "ludo", "p:w", 15},
        {"unix:/run/redis.sock", true, true, "", 0, "", "", 0},
        {"unix:/run/redis.sock?db=4", true, true, "", 0, "", "", 4},
        {"redis://host", false, false, "", 0, "", "", 0},    {"redis://h:0", false, false, "", 0, "", "", 0},
        {"redis://h:65536", false, false, "", 0, "", "", 0}, {"redis://h:1/x", false, false, "", 0, "", "", 0},
        {"redis://:%4@h:1", false, false, "", 0, "", "", 0}, {"unix:run.sock", false, false, "", 0, "", "", 0},
        {"unix:/s?db=x", false, false, "", 0, "", "", 0},    {"http://h:1", false, false, "", 0, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        cdb::RedisAddress a;
        std::string why;
        ASSERT_EQ(cdb::RedisAddress::parse(c.url, a, why), c.ok) << why;
        // A refused address must give a reason; its fields are not compared, so those columns in
        // the refused rows are only fillers.
        if (!c.ok) {
            EXPECT_FALSE(why.empty());
            continue;
        }
        EXPECT_EQ(a.isUnix, c.isUnix);
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.port, c.port);
        EXPECT_EQ(a.user, c.user);
        EXPECT_EQ(a.password, c.password);
        EXPECT_EQ(a.db, c.db);
        // Rows without a password are passed over: searching for an empty string matches at
        // position 0, so the check would fail for them.
        if (*c.password) {
            EXPECT_EQ(a.text().find(c.password), std::string::npos) << a.text();
        }
    }
}

TEST_F(CloudRedisTest, ThePasswordGoesWithAuthAndNeverIntoTheLog) {
    const std::string password = "s3cret-Pa55-word";
    CloudRedisServer server({password, false, true});
    ASSERT_TRUE(server.ready());
    const std::string base = "127.0.0.1:" + std::to_string(server.port());
    engine::LogCapture log;

    auto right = client("redis://:" + password + "@" + base + "/2");
    ASSERT_TRUE(waitFor(push(*right, "user_1", 10)));
    auto read = right->getReference("users/user_1/Coin").getValue();
    ASSERT_TRUE(waitFor(read) && read.result());
    EXPECT_EQ(read.result()->value().int64Value(), 10);
    // Database 2 was selected: database 0 is empty.
    auto other = client("redis://default:" + password + "@" + base + "/0");
    auto none = other->getReference("users/user_1").getValue();
    ASSERT_TRUE(waitFor(none) && none.result());
    EXPECT_FALSE(none.result()->exists());

    // One client sends no password and the other a wrong one. The wrong one contains the real
    // password, so the search of the log below also catches a rejected password being printed.
    for (const std::string& url : {"redis://" + base, "redis://:wrong-" + password + "@" + base}) {
        auto refused = client(url);
        auto w = push(*refused, "user_2", 1);
        ASSERT_TRUE(waitFor(w));
        EXPECT_EQ(w.error(), cdb::Error::Disconnected);
    }
    EXPECT_TRUE(log.contains("(with a password)"));
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(password), std::string::npos) << line;
}

TEST_F(CloudRedisTest, AnUnusableAddressFailsEveryOperationWithAReason) {
    engine::LogCapture log;
    // There is no port, so the address cannot be parsed. A database object is still returned, and
    // the failure shows up in its description and in each operation.
    auto db = client("redis://no-port-here");
    EXPECT_NE(db->describe().find("unusable"), std::string::npos);
    auto w = push(*db, "user_1", 1);
    auto c = db->getReference("users").countChildren();
    ASSERT_TRUE(waitFor(w) && waitFor(c));
    EXPECT_EQ(w.error(), cdb::Error::OperationFailed);
    EXPECT_EQ(c.error(), cdb::Error::OperationFailed);
    EXPECT_TRUE(log.contains("not a Redis address"));
}

TEST_F(CloudRedisTest, UnreachableStalledOrRestartedServersFailTheOperationAndTheNextOneRetries) {
    // Nobody listens.
    auto nowhere = client("unix:/nonexistent/ludo-cloud.sock");
    // This address is well formed, so the error is Disconnected, not the OperationFailed that an
    // unusable address gives.
    auto w = push(*nowhere, "user_1", 1);
    ASSERT_TRUE(waitFor(w));
    EXPECT_EQ(w.error(), cdb::Error::Disconnected);

    CloudRedisServer server;
    auto db = client(server.url());
    // One push succeeds first, so the stall that follows hits a client that has already worked
    // with this server.
    ASSERT_TRUE(waitFor(push(*db, "user_1", 1)));

    // A server that stops answering: the exchange times out.
    server.pause();
    const auto start = std::chrono::steady_clock::now();
    auto stalled = push(*db, "user_1", 2);
    ASSERT_TRUE(waitFor(stalled));
    EXPECT_EQ(stalled.error(), cdb::Error::Disconnected);
    // The lower bound, with 100 ms of slack, shows that the push waited for the command timeout
    // and did not fail at once for another reason.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(cdb::RedisBackend::kCommandTimeoutMs - 100));
    server.resume();
    auto again = push(*db, "user_1", 3);
    ASSERT_TRUE(waitFor(again));
    EXPECT_EQ(again.error(), cdb::Error::None) << again.errorMessage();

    // A crash: the next operations fail until it is back (this one keeps nothing on disk, so its
    // functions are loaded again too).
    server.kill();
    auto down = push(*db, "user_1", 4);
    ASSERT_TRUE(waitFor(down));
    EXPECT_EQ(down.error(), cdb::Error::Disconnected);
    ASSERT_TRUE(server.start()) << server.error();
    // Waits out the retry pause after the failed push, so that the next push is not made within
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(cdb::RedisBackend::kRetryPauseMs));
    auto back = push(*db, "user_1", 5);
    ASSERT_TRUE(waitFor(back));
    EXPECT_EQ(back.error(), cdb::Error::None) << back.errorMessage();
    // The restarted server came up empty, so this finds the record only if the push of 5 also
    // filled the index again.
    auto q = db->getReference("users").orderByChild("PlayerDeviceId").equalTo("dev-user_1").getValue();
    ASSERT_TRUE(waitFor(q) && q.result());
    EXPECT_EQ(q.result()->child("user_1/Coin").value().int64Value(), 5);
}

TEST_F(CloudRedisTest, AWriteTheServerRefusesFailsWithItsReasonAndWritesNothing) {
    CloudRedisServer server;
    auto db = client(server.url());
    ASSERT_TRUE(waitFor(push(*db, "user_1", 1)));
    engine::LogCapture log;
    // Out of memory (no eviction): the server refuses every write.
    ASSERT_EQ(server.command({"CONFIG", "SET", "maxmemory", "1"}).str, "OK");
    auto refused = push(*db, "user_1", 2);
    auto counter = db->getReference("LastUserNumber").takeNextNumber(1);
    // Both writes must finish before the memory limit is lifted below, or they could succeed.
    ASSERT_TRUE(waitFor(refused) && waitFor(counter));
    EXPECT_EQ(refused.error(), cdb::Error::OperationFailed);
    EXPECT_EQ(counter.error(), cdb::Error::OperationFailed);
    // OOM is how Redis itself begins this error, so the server's own text has to reach the caller.
    EXPECT_NE(refused.errorMessage().find("OOM"), std::string::npos) << refused.errorMessage();
    EXPECT_TRUE(log.contains("write of \"users/user_1\" failed"));
    ASSERT_EQ(server.command({"CONFIG", "SET", "maxmemory", "0"}).str, "OK");
    auto read = db->getReference("users/user_1/Coin").getValue();
    ASSERT_TRUE(waitFor(read) && read.result());
    // Still 1 from the first push: the refused update to 2 left nothing behind.
    EXPECT_EQ(read.result()->value().int64Value(), 1);
    auto again = push(*db, "user_1", 3);
    ASSERT_TRUE(waitFor(again));
    EXPECT_EQ(again.error(), cdb::Error::None);
}

TEST_F(CloudRedisTest, RecordsKeepToOneTagQueriesUseTheIndexesAndWhatWouldScanIsRefused) {
    CloudRedisServer server;
    auto db = client(server.url());
    // The futures are dropped here; the count of 40 below shows that all these pushes took effect
    // before it.
    for (int i = 1; i <= 40; ++i) push(*db, "user_" + std::to_string(i), i);
    ASSERT_TRUE(waitFor(db->getReference("Android_AppVersion").setValue("1.0.3")));
    auto q = db->getReference("users").orderByChild("PlayerDeviceId").equalTo("dev-user_17").getValue();
    auto count = db->getReference("users").countChildren();
    ASSERT_TRUE(waitFor(q) && waitFor(count) && q.result() && count.result());
    EXPECT_EQ(q.result()->childrenCount(), 1u);
    EXPECT_EQ(*count.result(), 40);

    // Nothing the client sent walks the key space.
    const std::string stats = server.command({"INFO", "commandstats"}).str;
    // The statistics list only commands that have been called, so a missing name means it never
    // ran. Finding fcall first shows that the text was really fetched.
    EXPECT_NE(stats.find("cmdstat_fcall"), std::string::npos);
    for (const char* scan : {"cmdstat_keys", "cmdstat_scan", "cmdstat_hscan", "cmdstat_sscan"})
        EXPECT_EQ(stats.find(scan), std::string::npos) << scan;

    // Every key of a record carries its bucket's tag, and the buckets spread.
    std::set<std::string> tags;
    // The test's own KEYS must come after the statistics are read, or cmdstat_keys would appear in
    // them.
    for (const auto& key : server.command({"KEYS", "*"}).elements) {
        const size_t open = key.str.find('{'), close = key.str.find('}');
        ASSERT_NE(close, std::string::npos) << key.str;
        const std::string tag = key.str.substr(open + 1, close - open - 1);
        tags.insert(tag);
        // For a key containing "{users:N}:r:user_17" the tag is "users:N", and skipping the four
        // characters of "}:r:" leaves "user_17", whose bucket must be N. Other keys only add their
        // tag to the set.
        const size_t record = key.str.find("}:r:");
        if (record != std::string::npos) {
            EXPECT_EQ(tag, "users:" + std::to_string(cdb::RedisBackend::bucketOf(key.str.substr(record + 4))));
        }
    }
    EXPECT_GT(tags.size(), 8u);

    // user_3 does have 3 coins, so the error comes from the query being refused, not from finding
    // no match. Likewise the transaction's callback would commit, so it is not the one that
    // aborts.
    auto unindexed = db->getReference("users").orderByChild("Coin").equalTo(int64_t{3}).getValue();
    auto transaction = db->getReference("users").runTransaction([](cdb::Value&) { return cdb::TransactionResult::Commit; });
    ASSERT_TRUE(waitFor(unindexed) && waitFor(transaction));
    EXPECT_EQ(unindexed.error(), cdb::Error::OperationFailed);
    EXPECT_EQ(transaction.error(), cdb::Error::OperationFailed);
}

// With appendfsync always the server writes each command to its file before it answers: a push
// acknowledged before a crash is there after the restart.
TEST_F(CloudRedisTest, EveryPushAcknowledgedBeforeAKillSurvivesTheRestart) {
    CloudRedisServer server({"", true, false});
    ASSERT_TRUE(server.ready());
    auto db = client(server.url());
    constexpr int kUsers = 8;
    // These become the lower and upper bounds for each user's stored coins after the restart.
    std::map<std::string, int64_t> acknowledged, sent;
    std::atomic<int> acks{0};
    // Kills the server from a second thread while the main one keeps pushing, so the crash lands
    // in the middle of traffic. The counter is atomic because both threads use it.
    std::thread killer([&] {
        while (acks.load() < 150) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server.kill();
    });
    // A stream of pushes, a few in flight at a time, until the server is gone.
    int64_t coins = 0;
    bool failed = false;
    std::vector<std::tuple<std::string, int64_t, cdb::Future<cdb::WriteDone>>> pushes;
    // The cap ends the loop if the kill never happens, and the check after the join then reports
    // it.
    while (!failed && coins < 100000) {
        for (int i = 0; i < 4; ++i) {
            // Coins 0 to 7 give user_1 to user_8, then it starts over. Four pushes at a time never
            // name a user twice, and each user's values only grow.
            const std::string user = "user_" + std::to_string(coins % kUsers + 1);
            ++coins;
            // Noted before the outcome is known, because a push cut off by the kill may have been
            // stored without its answer arriving.
            sent[user] = coins;
            pushes.emplace_back(user, coins, push(*db, user, coins));
        }
        for (auto& [user, value, f] : pushes) {
            ASSERT_TRUE(waitFor(f));
            if (f.result()) {
                acknowledged[user] = std::max(acknowledged[user], value);
                acks.fetch_add(1);
            } else {
                failed = true;
            }
        }
        pushes.clear();
    }
    // The killer must be done before start(), which launches a new process only when no pid is
    // held.
    killer.join();
    ASSERT_TRUE(failed) << "the server was never killed";
    ASSERT_GE(acks.load(), 150);

    ASSERT_TRUE(server.start()) << server.error();
    auto after = client(server.url());
    auto users = after->getReference("users").getValue();
    ASSERT_TRUE(waitFor(users) && users.result()) << users.errorMessage();
    for (const auto& [user, value] : acknowledged) {
        SCOPED_TRACE(user);
        const int64_t stored = users.result()->child(user + "/Coin").value().int64Value();
        // If user_1's 153 was acknowledged and its 161 was cut off by the kill, either may be
        // stored, but nothing below 153 or above 161.
        EXPECT_GE(stored, value);
        EXPECT_LE(stored, sent[user]);
    }
}

}  // namespace
