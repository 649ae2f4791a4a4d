/*
 * Runs the cloud database client against real stores and checks values, queries, transactions,
 * counters, limits and failures. Two clients of one app share a store; most tests write through
 * the first and read through the second, so a value has to pass through the store to be seen.
 * Operations return futures that complete on later frames, so a test waits for a future before it
 * looks at the result. Where several writes are sent at once, often just the last is waited for,
 * which relies on one client's operations finishing in the order they were issued. Tests with a
 * parameter run on both the file and the Redis store, the others on the file alone.
 */
#include "platform/clouddb/CloudDatabase.h"

#include <gtest/gtest.h>

#include "engine/support/Frames.h"
#include "engine/support/TempDir.h"
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "platform/clouddb/JsonFileStore.h"
#include "engine/scene/Director.h"
#include "platform/CloudRedisServer.h"

namespace cdb = platform::clouddb;

namespace {

using testsupport::frames;
using testsupport::waitFor;

// Two clients on the file store; CloudStoreTest runs the same on a Redis server.
class CloudDatabaseTest : public ::testing::Test {
protected:
    // Called from SetUp once `dir_` is set, since the path is built from it. The file does not
    // exist yet, so each test begins with an empty store.
    virtual std::string storeUrl() { return "file://" + (dir_ / "db.json").string(); }
    // The order matters: the clock turns virtual before any client exists, the folder is checked
    // before a path is built in it, and the address is known before the app and both clients are
    // made from it.
    void SetUp() override {
        engine::Director::getInstance()->reset();
        engine::Clock::getInstance().useVirtual(1'700'000'000'000);
        ASSERT_FALSE(tmp_.path().empty());
        dir_ = tmp_.path();
        url_ = storeUrl();
        app_ = cdb::App::create({"test-app", "secret-key-never-logged", url_, "", ""});
        a_ = cdb::Database::createClient(app_, url_);
        b_ = cdb::Database::createClient(app_, url_);
    }
    void TearDown() override {
        // Two last frames while the clients and the folder still exist, so that completions
        // already due are delivered before either goes.
        frames(2);
    }
    // Reads one path to the end. A failed read fails the test with the error's name and yields an
    // empty snapshot, so the caller's checks go on without touching a null result.
    cdb::DataSnapshot readOn(cdb::Database& db, const std::string& path) {
        auto f = db.getReference(path).getValue();
        EXPECT_TRUE(waitFor(f));
        EXPECT_NE(f.result(), nullptr) << cdb::errorName(f.error());
        return f.result() ? *f.result() : cdb::DataSnapshot();
    }

    // Declared before the clients and therefore destroyed after them: the folder is removed only
    // when no client of this fixture is left to write into it.
    testsupport::TempDir tmp_{"ludo-clouddb"};
    std::filesystem::path dir_;
    std::string url_;
    cdb::App* app_ = nullptr;
    std::unique_ptr<cdb::Database> a_, b_;
};

enum class Store { File, Redis };

// Runs each of its tests once per store by replacing just the address; the set-up and the clients
// are the base's.
class CloudStoreTest : public CloudDatabaseTest, public ::testing::WithParamInterface<Store> {
protected:
    // The base's SetUp makes this call, so a Redis test gets a server of its own, started before
    // the clients that connect to it.
    std::string storeUrl() override {
        if (GetParam() == Store::File) return CloudDatabaseTest::storeUrl();
        server_ = std::make_unique<testsupport::CloudRedisServer>();
        return server_->url();
    }
    // A member of the derived class goes before those of the base, so the server is already gone
    // when the clients are destroyed.
    std::unique_ptr<testsupport::CloudRedisServer> server_;
};

// The name function makes results end in /File or /Redis instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Stores, CloudStoreTest, ::testing::Values(Store::File, Store::Redis),
                         [](const ::testing::TestParamInfo<Store>& p) {
                             return std::string(p.param == Store::File ? "File" : "Redis");
                         });

TEST_P(CloudStoreTest, ValuesOfEveryTypeSurviveTheStoreAndReachASecondClient) {
    auto users = a_->getReference("users");
    auto w1 = users.child("user_1/PlayerName").setValue("Asha");
    // Larger than 32 bits can hold; cut to 32 bits it would come back as 705,032,704.
    auto w2 = users.child("user_1/Coin").setValue(int64_t{5'000'000'000});
    auto w3 = users.child("user_1/flag").setValue(true);
    auto w4 = a_->getReference("Android_AppVersion").setValue("1.0.3");
    // Waiting for the last write is enough: the three before it must have finished by then, and
    // the next line checks that they have results.
    ASSERT_TRUE(waitFor(w4));
    ASSERT_TRUE(w1.result() && w2.result() && w3.result());

    const auto user = readOn(*b_, "users/user_1");
    EXPECT_EQ(user.child("PlayerName").value().stringValue(), "Asha");
    EXPECT_EQ(user.child("Coin").value().int64Value(), 5'000'000'000);
    EXPECT_TRUE(user.child("flag").value().boolValue());
    EXPECT_EQ(readOn(*b_, "Android_AppVersion").value().stringValue(), "1.0.3");
}

// Game code may register its callback after starting the operation, because completion is never
// delivered inside the call. Reading a path where nothing is stored succeeds, with a snapshot that
// says it does not exist.
TEST_P(CloudStoreTest, CompletionArrivesOnALaterFrameNotInsideTheCall) {
    bool called = false;
    auto f = a_->getReference("nothing").getValue();
    f.onCompletion([&](const cdb::Future<cdb::DataSnapshot>& r) {
        called = true;
        ASSERT_NE(r.result(), nullptr);
        EXPECT_FALSE(r.result()->exists());
    });
    EXPECT_FALSE(called);
    EXPECT_EQ(f.status(), cdb::FutureStatus::Pending);
    ASSERT_TRUE(waitFor(f));
    EXPECT_TRUE(called);

    // A callback added after completion still runs later, never inside onCompletion.
    bool late = false;
    f.onCompletion([&](const cdb::Future<cdb::DataSnapshot>&) { late = true; });
    EXPECT_FALSE(late);
    frames(1);
    EXPECT_TRUE(late);
}

// The match is on one child's value, and the answer is ordered by key as text: "user_10" comes
// before "user_2" because "1" sorts before "2". No match is a success with an empty snapshot, not
// an error.
TEST_P(CloudStoreTest, QueryByChildGivesMatchesInKeyOrder) {
    auto users = a_->getReference("users");
    users.child("user_2").setValue(cdb::Value::Map{{"PlayerDeviceId", "dev-A"}, {"Coin", 2}});
    users.child("user_10").setValue(cdb::Value::Map{{"PlayerDeviceId", "dev-A"}, {"Coin", 10}});
    auto last = users.child("user_3").setValue(cdb::Value::Map{{"PlayerDeviceId", "dev-B"}, {"Coin", 3}});
    ASSERT_TRUE(waitFor(last));

    auto q = b_->getReference("users").orderByChild("PlayerDeviceId").equalTo("dev-A").getValue();
    ASSERT_TRUE(waitFor(q));
    ASSERT_NE(q.result(), nullptr);
    const auto kids = q.result()->children();
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0].key(), "user_10");  // text order of the keys
    EXPECT_EQ(kids[1].key(), "user_2");

    auto none = b_->getReference("users").orderByChild("PlayerDeviceId").equalTo("dev-Z").getValue();
    ASSERT_TRUE(waitFor(none));
    EXPECT_FALSE(none.result()->exists());
    EXPECT_EQ(none.result()->childrenCount(), 0u);
}

TEST_P(CloudStoreTest, OfflineAndInjectedFailuresWriteNothing) {
    // A write made offline fails at once for good. It is not kept for later: the read at the end
    // finds no coin, although the client has been online again since.
    a_->goOffline();
    auto w = a_->getReference("users/user_1/Coin").setValue(1);
    ASSERT_TRUE(waitFor(w));
    EXPECT_EQ(w.error(), cdb::Error::Disconnected);
    EXPECT_EQ(w.result(), nullptr);
    a_->goOnline();

    // The injector belongs to the first client and sees the kind and path of each operation. Here
    // it fails only writes whose path contains "Coin", so the star is still written and the second
    // client's read is untouched.
    a_->setFailureInjector([](cdb::OperationKind kind, const std::string& path) {
        return kind == cdb::OperationKind::Write && path.find("Coin") != std::string::npos
                   ? cdb::Error::OperationFailed : cdb::Error::None;
    });
    auto failed = a_->getReference("users/user_1/Coin").setValue(2);
    auto fine = a_->getReference("users/user_1/Star").setValue(1);
    ASSERT_TRUE(waitFor(failed) && waitFor(fine));
    EXPECT_EQ(failed.error(), cdb::Error::OperationFailed);
    EXPECT_EQ(fine.error(), cdb::Error::None);

    const auto user = readOn(*b_, "users/user_1");
    EXPECT_FALSE(user.hasChild("Coin"));
    EXPECT_TRUE(user.hasChild("Star"));
}

// The delay is measured on the virtual clock. At 60 frames a second, 500 ms is 30 frames: after 20
// frames (333 ms) the write still waits, after 40 (667 ms) it has been sent.
TEST_P(CloudStoreTest, LatencyDelaysCompletionByGameTime) {
    a_->setLatencyMillis(500);
    auto f = a_->getReference("x").setValue(1);
    frames(20);  // a third of a second
    EXPECT_EQ(f.status(), cdb::FutureStatus::Pending);
    EXPECT_EQ(a_->pendingOperations(), 1);
    frames(20);
    EXPECT_EQ(a_->pendingOperations(), 0);  // sent once its time has come
    ASSERT_TRUE(waitFor(f));
    EXPECT_EQ(f.error(), cdb::Error::None);
}

TEST_F(CloudDatabaseTest, CorruptFileFailsReadsAndIsNeverOverwritten) {
    const auto file = dir_ / "db.json";
    // One text breaks off inside an object; the other is a complete document with more behind it,
    // which a parser that stops at the first closing brace would accept. The inner block closes
    // the stream, so the whole text is in the file before the store reads it.
    for (const std::string broken : {"{\"users\": {broken", "{\"users\": {}} and more"}) {
        SCOPED_TRACE(broken);
        { std::ofstream(file, std::ios::trunc) << broken; }
        auto r = a_->getReference("users").getValue();
        auto w = a_->getReference("users/user_1/Coin").setValue(1);
        ASSERT_TRUE(waitFor(r) && waitFor(w));
        EXPECT_EQ(r.error(), cdb::Error::OperationFailed);
        EXPECT_EQ(w.error(), cdb::Error::OperationFailed);
        std::ifstream in(file);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Compared byte for byte: the refused write must not replace a damaged file, since its
        // content may still be recoverable by hand.
        EXPECT_EQ(content, broken);
    }
}

// A number too large for a double once made the parser throw: the operation never completed.
TEST_F(CloudDatabaseTest, ANumberBeyondADoubleFailsEveryOperationWithAReason) {
    const auto file = dir_ / "db.json";
    std::filesystem::copy_file(std::string(LUDO_SOURCE_DIR) + "/tests/bad-inputs/cloud-overflow.json", file);
    // Made before the operations so that it catches the messages they log.
    engine::LogCapture log;
    // One operation of each kind, since each has to turn the unreadable file into a completed
    // future with an error; one that never completed would fail the wait.
    auto r = a_->getReference("users").getValue();
    auto q = a_->getReference("users").orderByChild("PlayerDeviceId").equalTo("dev-test").getValue();
    auto w = a_->getReference("users/user_1/Coin").setValue(1);
    auto u = a_->getReference("users/user_1").updateChildren({{"Coin", int64_t{2}}});
    auto t = a_->getReference("users").runTransaction([](cdb::Value&) { return cdb::TransactionResult::Commit; });
    ASSERT_TRUE(waitFor(r) && waitFor(q) && waitFor(w) && waitFor(u) && waitFor(t));
    for (cdb::Error e : {r.error(), q.error(), w.error(), u.error(), t.error()}) EXPECT_EQ(e, cdb::Error::OperationFailed);
    EXPECT_TRUE(log.contains("read of \"users\" failed"));
    EXPECT_TRUE(log.contains("write of \"users/user_1/Coin\" failed"));
    EXPECT_TRUE(log.contains("transaction on \"users\" failed"));
    EXPECT_TRUE(log.contains("out of range"));
    std::ifstream in(file);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("1e999"), std::string::npos);  // never overwritten

    // A value that JSON cannot hold is stored as nothing rather than failing the write.
    std::filesystem::remove(file);
    auto inf = a_->getReference("x").setValue(cdb::Value(std::numeric_limits<double>::infinity()));
    ASSERT_TRUE(waitFor(inf));
    EXPECT_EQ(inf.error(), cdb::Error::None);
    EXPECT_TRUE(readOn(*b_, "x").value().isNull());
}

namespace {
// At namespace scope so that the observer, a lambda that captures nothing, can reach it.
std::vector<std::pair<std::string, bool>> folderSyncs;
}

// On POSIX systems a renamed file is sure to survive a power cut only once its folder is synced
// too. One write must therefore report exactly one sync, of the folder that holds the database
// file, and it must have succeeded.
TEST_F(CloudDatabaseTest, AReplaceAlsoSyncsTheFolder) {
    folderSyncs.clear();
    cdb::JsonFileStore::folderSyncObserver = [](const std::string& folder, bool synced) {
        folderSyncs.emplace_back(folder, synced);
    };
    auto w = a_->getReference("users/user_1/Coin").setValue(5);
    ASSERT_TRUE(waitFor(w));
    // The observer is static and would go on recording in later tests, so it is taken off before
    // the checks, which can leave the test early.
    cdb::JsonFileStore::folderSyncObserver = nullptr;
    ASSERT_EQ(folderSyncs.size(), 1u);
    EXPECT_EQ(std::filesystem::path(folderSyncs[0].first), dir_);
    EXPECT_TRUE(folderSyncs[0].second);
}

TEST_P(CloudStoreTest, UpdateChildrenAndNullRemoval) {
    auto ref = a_->getReference("users/user_1");
    // A key in an update may be a path: "nested/deep" creates the map and the field inside it.
    // Writing null to that field is how it is removed.
    auto w = ref.updateChildren({{"Coin", 7}, {"PlayerName", "Ravi"}, {"nested/deep", "x"}});
    ASSERT_TRUE(waitFor(w));
    auto removed = ref.child("nested/deep").setValue(cdb::Value());
    ASSERT_TRUE(waitFor(removed));
    const auto user = readOn(*b_, "users/user_1");
    EXPECT_EQ(user.childrenCount(), 2u);  // the emptied "nested" map is gone too
    EXPECT_EQ(user.child("Coin").value().int64Value(), 7);
}

TEST_P(CloudStoreTest, TypesAreKeptExactly) {
    // The largest 64-bit integer is not exact as a double, so a store that went through one would
    // change it. The text with a slash, braces and a colon must come back unaltered, and true must
    // not turn into 1.
    const std::vector<cdb::Value> values = {
        cdb::Value(std::numeric_limits<int64_t>::max()), cdb::Value(std::numeric_limits<int64_t>::min()),
        cdb::Value(int64_t{0}), cdb::Value(int64_t{-7}), cdb::Value("123"), cdb::Value(""),
        cdb::Value("a/b {users:3} \xc3\xa9"), cdb::Value(true), cdb::Value(false), cdb::Value(1.5)};
    cdb::Value::Map record;
    for (size_t i = 0; i < values.size(); ++i) record["f" + std::to_string(i)] = values[i];
    ASSERT_TRUE(waitFor(a_->getReference("users/user_1").setValue(cdb::Value(record))));
    const auto back = readOn(*b_, "users/user_1");
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.child("f" + std::to_string(i)).value(), values[i]) << back.child("f" + std::to_string(i)).value().toJson();
    }
    EXPECT_EQ(readOn(*b_, "users/user_1/f4").value().type(), cdb::Value::Type::String);  // "123" stays text
}

// Checks that a query never answers from stale data: each kind of write that changes a record's
// field is followed by queries from the other client.
TEST_P(CloudStoreTest, QueriesOnBothChildrenFollowEveryWrite) {
    for (const std::string child : {"PlayerDeviceId", "FBUserId"}) {
        SCOPED_TRACE(child);
        auto users = a_->getReference("users");
        auto query = [&](const std::string& value) {
            auto q = b_->getReference("users").orderByChild(child).equalTo(value).getValue();
            EXPECT_TRUE(waitFor(q));
            std::vector<std::string> keys;
            if (q.result()) for (const auto& r : q.result()->children()) keys.push_back(r.key());
            return keys;
        };
        // The state as it develops: users 1 and 2 hold "one" and user 3 holds "three"; then user 2
        // moves to "three"; then user 1 loses the field and user 3 is removed, which leaves user 2
        // alone under "three".
        users.child("user_1").setValue(cdb::Value::Map{{child, "one"}, {"Coin", 1}});
        users.child("user_2").setValue(cdb::Value::Map{{child, "one"}, {"Coin", 2}});
        ASSERT_TRUE(waitFor(users.child("user_3").setValue(cdb::Value::Map{{child, "three"}, {"Coin", 3}})));
        EXPECT_EQ(query("one"), (std::vector<std::string>{"user_1", "user_2"}));
        // A push of one field moves the record from one answer to the other.
        ASSERT_TRUE(waitFor(users.child("user_2").updateChildren({{child, "three"}})));
        EXPECT_EQ(query("one"), std::vector<std::string>{"user_1"});
        EXPECT_EQ(query("three"), (std::vector<std::string>{"user_2", "user_3"}));
        // The whole answer comes with each match.
        auto q = b_->getReference("users").orderByChild(child).equalTo("one").getValue();
        ASSERT_TRUE(waitFor(q) && q.result());
        // The answer is rooted at "users", so a match's fields are reached through its key.
        EXPECT_EQ(q.result()->child("user_1/Coin").value().int64Value(), 1);
        // A removed field or record leaves every answer.
        ASSERT_TRUE(waitFor(users.child("user_1/" + child).setValue(cdb::Value())));
        ASSERT_TRUE(waitFor(users.child("user_3").setValue(cdb::Value())));
        EXPECT_TRUE(query("one").empty());
        EXPECT_EQ(query("three"), std::vector<std::string>{"user_2"});
        EXPECT_TRUE(query("").empty());
        // Removes all users, which also gives the second pass of the loop an empty start.
        ASSERT_TRUE(waitFor(users.setValue(cdb::Value())));
        EXPECT_TRUE(query("three").empty());
    }
}

TEST_P(CloudStoreTest, CountsChildrenWithoutReadingThem) {
    // Counts through the second client; -1 marks a failure, which 0 could not be told from.
    auto count = [&] {
        auto f = b_->getReference("users").countChildren();
        EXPECT_TRUE(waitFor(f));
        return f.result() ? *f.result() : -1;
    };
    EXPECT_EQ(count(), 0);
    for (int i = 1; i <= 41; ++i) a_->getReference("users/user_" + std::to_string(i) + "/Coin").setValue(i);
    ASSERT_TRUE(waitFor(a_->getReference("Android_AppVersion").setValue("1.0.3")));
    EXPECT_EQ(count(), 41);
    // The coin is the only field of user 7, so removing it removes the record and the count drops
    // from 41 to 40.
    ASSERT_TRUE(waitFor(a_->getReference("users/user_7/Coin").setValue(cdb::Value())));
    EXPECT_EQ(count(), 40);
    auto inRecord = b_->getReference("users/user_8").countChildren();
    ASSERT_TRUE(waitFor(inRecord) && inRecord.result());
    EXPECT_EQ(*inRecord.result(), 1);
}

TEST_P(CloudStoreTest, TheCounterHandsOutEachNumberOnce) {
    // The number handed out is the larger of the stored number plus one and `atLeast`. In order:
    // 1, then 2, then 42 because 42 exceeds 3, then 43 although only 5 is asked for, then 44
    // although the least is negative.
    struct Case { int64_t atLeast, expected; };
    // Nothing stored counts as 0; the least number wins when it is larger.
    for (const Case c : {Case{1, 1}, Case{1, 2}, Case{42, 42}, Case{5, 43}, Case{-3, 44}}) {
        SCOPED_TRACE(c.atLeast);
        auto f = a_->getReference("LastUserNumber").takeNextNumber(c.atLeast);
        ASSERT_TRUE(waitFor(f) && f.result()) << f.errorMessage();
        EXPECT_EQ(*f.result(), c.expected);
    }
    // Two clients taking at once never get the same number.
    std::vector<cdb::Future<int64_t>> taken;
    // The calls of both clients are all under way before any is waited for.
    for (int i = 0; i < 20; ++i) {
        taken.push_back(a_->getReference("LastUserNumber").takeNextNumber(1));
        taken.push_back(b_->getReference("LastUserNumber").takeNextNumber(1));
    }
    std::set<int64_t> numbers;
    for (const auto& f : taken) {
        ASSERT_TRUE(waitFor(f) && f.result());
        numbers.insert(*f.result());
    }
    EXPECT_EQ(numbers.size(), 40u);
    // The last number was 44, so forty distinct numbers that start at 45 and leave 84 stored have
    // neither gaps nor repeats.
    EXPECT_EQ(*numbers.begin(), 45);
    EXPECT_EQ(readOn(*b_, "LastUserNumber").value(), cdb::Value(int64_t{84}));

    ASSERT_TRUE(waitFor(a_->getReference("NotACounter").setValue("seven")));
    // A counter that holds text is refused and left as it was, not restarted from 0.
    auto wrongType = a_->getReference("NotACounter").takeNextNumber(1);
    ASSERT_TRUE(waitFor(wrongType));
    EXPECT_EQ(wrongType.error(), cdb::Error::OperationFailed);
    EXPECT_EQ(readOn(*b_, "NotACounter").value().stringValue(), "seven");
    // Beyond 2^53 a counter could no longer be exact everywhere.
    auto beyond = a_->getReference("LastUserNumber").takeNextNumber(cdb::Limits::kMaxCounter + 1);
    ASSERT_TRUE(waitFor(beyond));
    EXPECT_EQ(beyond.error(), cdb::Error::OperationFailed);
    EXPECT_EQ(readOn(*b_, "LastUserNumber").value(), cdb::Value(int64_t{84}));
}

// The second creation comes from the other client and finds the path taken: it fails with its own
// error, and the 500 coins stay. Creating null is refused too, since nothing would exist
// afterwards.
TEST_P(CloudStoreTest, CreateWritesOnlyWhereNothingIs) {
    auto first = a_->getReference("users/user_5").createValue(cdb::Value::Map{{"Coin", 500}});
    ASSERT_TRUE(waitFor(first));
    EXPECT_EQ(first.error(), cdb::Error::None);
    auto second = b_->getReference("users/user_5").createValue(cdb::Value::Map{{"Coin", 1}});
    ASSERT_TRUE(waitFor(second));
    EXPECT_EQ(second.error(), cdb::Error::AlreadyExists);
    EXPECT_EQ(readOn(*a_, "users/user_5/Coin").value().int64Value(), 500);
    auto nothing = b_->getReference("users/user_6").createValue(cdb::Value());
    ASSERT_TRUE(waitFor(nothing));
    EXPECT_EQ(nothing.error(), cdb::Error::OperationFailed);
}

TEST_P(CloudStoreTest, OversizedOrMisplacedWritesAreRefusedAndWriteNothing) {
    std::string deep = "users/user_1";
    // The path already has two levels, so adding the full permitted depth puts it past the limit.
    for (size_t i = 0; i < cdb::Limits::kMaxDepth; ++i) deep += "/d";
    const std::string bigText(cdb::Limits::kMaxTextBytes + 1, 'x');
    // Rounded up so that three of these exceed the limit: with a limit of 100 each would be 34,
    // together 102. The case tests the total only while one such text stays within the limit for a
    // single text.
    const std::string thirdOfAWrite(cdb::Limits::kMaxWriteBytes / 3 + 1, 'y');
    struct Case { const char* what; std::string path; cdb::Value::Map values; };
    const std::vector<Case> cases = {
        {"a key too long", "users/" + std::string(cdb::Limits::kMaxKeyBytes + 1, 'k'), {{"Coin", 1}}},
        {"a text too long", "users/user_1", {{"PlayerPhoto", bigText}}},
        {"nested too deep", deep, {{"Coin", 1}}},
        {"a write too large", "users/user_1", {{"a", thirdOfAWrite}, {"b", thirdOfAWrite}, {"c", thirdOfAWrite}}},
        {"the whole root", "", {{"users", cdb::Value()}}},
    };
    // A record that was there before shows that refused writes also leave existing data alone; the
    // root case would otherwise wipe it.
    ASSERT_TRUE(waitFor(a_->getReference("users/user_2/Coin").setValue(2)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ref = c.path.empty() ? a_->getReference() : a_->getReference(c.path);
        // The root case, marked by an empty path, replaces the whole tree; the others update
        // children below their path.
        auto w = c.path.empty() ? ref.setValue(cdb::Value(c.values)) : ref.updateChildren(c.values);
        ASSERT_TRUE(waitFor(w));
        EXPECT_EQ(w.error(), cdb::Error::OperationFailed);
    }
    const auto users = readOn(*b_, "users");
    EXPECT_EQ(users.childrenCount(), 1u);
    EXPECT_EQ(users.child("user_2/Coin").value().int64Value(), 2);
}

// The registration race: both sides counted the same users, then both claim "count + 1".
cdb::Future<cdb::DataSnapshot> claimNextFreeUser(cdb::Database& db, int64_t start, std::string* key) {
    // The search runs inside the transaction, on the users as the store has them then: with users
    // 1 and 2 present and a start of 1 it stops at 3. Writing the record in the same step is what
    // claims the key. `key` is filled in when the function runs, so it must outlive the future.
    return db.getReference("users").runTransaction([start, key](cdb::Value& users) {
        int64_t n = start;
        while (users.hasChild("user_" + std::to_string(n))) ++n;
        *key = "user_" + std::to_string(n);
        users.setChild(*key + "/UserId", *key);
        return cdb::TransactionResult::Commit;
    });
}

TEST_F(CloudDatabaseTest, TransactionsOfTwoClientsClaimDistinctKeys) {
    std::string keyA, keyB;
    // Both claims start at 1 and are issued before either has finished, so the second can get
    // "user_2" only if it sees what the first committed.
    auto fa = claimNextFreeUser(*a_, 1, &keyA);
    auto fb = claimNextFreeUser(*b_, 1, &keyB);
    ASSERT_TRUE(waitFor(fa) && waitFor(fb));
    EXPECT_EQ(keyA, "user_1");
    EXPECT_EQ(keyB, "user_2");
    EXPECT_EQ(readOn(*a_, "users").childrenCount(), 2u);
}

TEST_F(CloudDatabaseTest, TransactionAbortLeavesTheTreeAlone) {
    auto f = a_->getReference("users").runTransaction([](cdb::Value& v) {
        // Changes the transaction's own copy of the value; Abort discards it, and the future
        // reports that as an error.
        v.setChild("user_1/Coin", 1);
        return cdb::TransactionResult::Abort;
    });
    ASSERT_TRUE(waitFor(f));
    EXPECT_EQ(f.error(), cdb::Error::TransactionAborted);
    EXPECT_FALSE(readOn(*a_, "users").exists());
}

// Locks held only inside one process would not be enough here: four processes make 15 claims each
// on the same file, and all 60 must land on different keys.
TEST_F(CloudDatabaseTest, ProcessesRacingOnOneFileNeverShareAKey) {
    constexpr int kProcesses = 4, kClaimsEach = 15;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child opens a client of its own and leaves through _exit, which runs no
            // destructors; otherwise its copy of the fixture would remove the folder the other
            // processes are still using.
            auto db = cdb::Database::createClient(app_, url_);
            int ok = 0;
            for (int i = 0; i < kClaimsEach; ++i) {
                std::string key;
                auto f = claimNextFreeUser(*db, 1, &key);
                // Waits for each claim before the next, so `key` is still alive when the
                // transaction fills it in.
                if (waitFor(f) && f.result()) ++ok;
            }
            ::_exit(ok == kClaimsEach ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child killed by a signal has no exit code, so both conditions are needed; code 0 means
        // that all of its claims succeeded.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto users = readOn(*a_, "users");
    // Two processes that took the same key, or one that overwrote the other's file, would leave
    // fewer than 60 records although every claim reported success.
    EXPECT_EQ(users.childrenCount(), static_cast<size_t>(kProcesses * kClaimsEach));
    std::set<std::string> keys;
    for (const auto& u : users.children()) {
        EXPECT_EQ(u.child("UserId").value().stringValue(), u.key());
        keys.insert(u.key());
    }
    EXPECT_EQ(keys.size(), static_cast<size_t>(kProcesses * kClaimsEach));
}

}  // namespace
