/*
 * Exercises the clouddb client against a JSON file on disk, with two clients opened on one file
 * URL so that one can check what the other wrote. An operation returns a future that stays pending
 * until frames are run, so a test starts its work, calls waitFor or frames, and then looks at
 * error and result. The fixture gives each test its own folder and a virtual clock, which makes
 * latency a matter of frames rather than real time. Other tests damage the file by hand, let
 * transactions compete, and fork processes that claim keys in the same file.
 */
#include "platform/clouddb/CloudDatabase.h"

#include <gtest/gtest.h>

#include "engine/support/Frames.h"
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "platform/clouddb/JsonFileStore.h"
#include "engine/scene/Director.h"

namespace cdb = platform::clouddb;

namespace {

using testsupport::frames;

// Steps one frame at a time until the future leaves Pending, giving up after 600 frames by
// default, about ten seconds of game time at 60 frames a second. True means only that the
// operation finished: a failed one is Complete too, so callers still check error or result.
template <typename T>
bool waitFor(const cdb::Future<T>& f, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && f.status() == cdb::FutureStatus::Pending; ++i) frames(1);
    return f.status() == cdb::FutureStatus::Complete;
}

// Both clients share one app and one URL but are separate objects, so a value written through a_
// and read through b_ has to travel by way of the file.
class CloudDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        engine::Clock::getInstance().useVirtual(1'700'000'000'000);
        // The process id and the test name keep parallel runs apart. The folder is emptied first
        // because a process id can come round again and an earlier run may have left files there.
        dir_ = std::filesystem::temp_directory_path() /
               ("clouddb_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        url_ = "file://" + (dir_ / "db.json").string();
        app_ = cdb::App::create({"test-app", "secret-key-never-logged", url_, "", ""});
        a_ = cdb::Database::createClient(app_, url_);
        b_ = cdb::Database::createClient(app_, url_);
    }
    void TearDown() override {
        // The clients are members and outlive this method, so these frames run while both the
        // clients and the folder still exist.
        frames(2);
        std::filesystem::remove_all(dir_);
    }
    // Reads a path and waits for the answer. A failed read is recorded as a test failure and gives
    // back an empty snapshot, so the caller goes on without touching a null result.
    cdb::DataSnapshot readOn(cdb::Database& db, const std::string& path) {
        auto f = db.getReference(path).getValue();
        EXPECT_TRUE(waitFor(f));
        EXPECT_NE(f.result(), nullptr) << cdb::errorName(f.error());
        return f.result() ? *f.result() : cdb::DataSnapshot();
    }

    std::filesystem::path dir_;
    std::string url_;
    cdb::App* app_ = nullptr;
    std::unique_ptr<cdb::Database> a_, b_;
};

TEST_F(CloudDatabaseTest, ValuesOfEveryTypeSurviveTheFileAndReachASecondClient) {
    auto users = a_->getReference("users");
    auto w1 = users.child("user_1/PlayerName").setValue("Asha");
    // Five billion does not fit in 32 bits, so a narrowing anywhere between setValue and the
    // second client would change the number.
    auto w2 = users.child("user_1/Coin").setValue(int64_t{5'000'000'000});
    auto w3 = users.child("user_1/flag").setValue(true);
    auto w4 = a_->getReference("Android_AppVersion").setValue("1.0.3");
    // Only the last write is waited for; the next line then requires the three earlier ones to be
    // finished as well.
    ASSERT_TRUE(waitFor(w4));
    ASSERT_TRUE(w1.result() && w2.result() && w3.result());

    const auto user = readOn(*b_, "users/user_1");
    EXPECT_EQ(user.child("PlayerName").value().stringValue(), "Asha");
    EXPECT_EQ(user.child("Coin").value().int64Value(), 5'000'000'000);
    EXPECT_TRUE(user.child("flag").value().boolValue());
    EXPECT_EQ(readOn(*b_, "Android_AppVersion").value().stringValue(), "1.0.3");
}

TEST_F(CloudDatabaseTest, CompletionArrivesOnALaterFrameNotInsideTheCall) {
    bool called = false;
    auto f = a_->getReference("nothing").getValue();
    f.onCompletion([&](const cdb::Future<cdb::DataSnapshot>& r) {
        called = true;
        // Reading a path that holds nothing succeeds: the result is set and the snapshot reports
        // that it does not exist. A failing ASSERT here leaves only the lambda, not the test.
        ASSERT_NE(r.result(), nullptr);
        EXPECT_FALSE(r.result()->exists());
    });
    EXPECT_FALSE(called);
    EXPECT_EQ(f.status(), cdb::FutureStatus::Pending);
    frames(1);
    EXPECT_TRUE(called);

    // A callback added after completion still runs later, never inside onCompletion.
    bool late = false;
    f.onCompletion([&](const cdb::Future<cdb::DataSnapshot>&) { late = true; });
    EXPECT_FALSE(late);
    frames(1);
    EXPECT_TRUE(late);
}

TEST_F(CloudDatabaseTest, QueryByChildGivesMatchesInKeyOrder) {
    auto users = a_->getReference("users");
    // The keys are written in the order 2, 10, 3 so that neither insertion order nor numeric order
    // gives the expected answer. As text, user_10 comes before user_2 because '1' sorts before
    // '2'.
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

    // A query without a match is a successful read of nothing, not an error.
    auto none = b_->getReference("users").orderByChild("PlayerDeviceId").equalTo("dev-Z").getValue();
    ASSERT_TRUE(waitFor(none));
    EXPECT_FALSE(none.result()->exists());
    EXPECT_EQ(none.result()->childrenCount(), 0u);
}

TEST_F(CloudDatabaseTest, OfflineAndInjectedFailuresWriteNothing) {
    a_->goOffline();
    auto w = a_->getReference("users/user_1/Coin").setValue(1);
    // Being offline completes the write with an error; it does not leave the future pending until
    // goOnline.
    ASSERT_TRUE(waitFor(w));
    EXPECT_EQ(w.error(), cdb::Error::Disconnected);
    EXPECT_EQ(w.result(), nullptr);
    a_->goOnline();

    // The injector is asked with the kind and path of an operation, and Error::None lets it
    // through. Here the write to Coin fails while the one to its neighbour Star goes ahead.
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
    // Coin was tried twice, once offline and once with the injected failure, and neither 1 nor 2
    // may have reached the file.
    EXPECT_FALSE(user.hasChild("Coin"));
    EXPECT_TRUE(user.hasChild("Star"));
}

TEST_F(CloudDatabaseTest, LatencyDelaysCompletionByGameTime) {
    a_->setLatencyMillis(500);
    auto f = a_->getReference("x").setValue(1);
    // At 60 frames a second, 20 frames are about 333 ms, short of the 500 ms latency; the next 20
    // bring the total to about 667 ms, past it.
    frames(20);  // a third of a second
    EXPECT_EQ(f.status(), cdb::FutureStatus::Pending);
    EXPECT_EQ(a_->pendingOperations(), 1);
    frames(20);
    EXPECT_EQ(f.status(), cdb::FutureStatus::Complete);
    EXPECT_EQ(a_->pendingOperations(), 0);
}

TEST_F(CloudDatabaseTest, CorruptFileFailsReadsAndIsNeverOverwritten) {
    const auto file = dir_ / "db.json";
    // The first text breaks off inside an object. The second starts with a complete object and
    // goes on after it, which a parser that stops at the first value would wrongly accept.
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
        // The file must be the same byte for byte, so whatever a user could still rescue from it
        // survives the failed write.
        EXPECT_EQ(content, broken);
    }
}

// A number too large for a double once made the parser throw: the operation never completed.
TEST_F(CloudDatabaseTest, ANumberBeyondADoubleFailsEveryOperationWithAReason) {
    const auto file = dir_ / "db.json";
    // The copied file contains 1e999, far above the largest double of about 1.8e308.
    std::filesystem::copy_file(std::string(LUDO_SOURCE_DIR) + "/tests/bad-inputs/cloud-overflow.json", file);
    engine::LogCapture log;
    auto r = a_->getReference("users").getValue();
    auto q = a_->getReference("users").orderByChild("PlayerDeviceId").equalTo("dev-test").getValue();
    auto w = a_->getReference("users/user_1/Coin").setValue(1);
    auto u = a_->getReference("users/user_1").updateChildren({{"Coin", int64_t{2}}});
    // The body commits without changing anything, so the expected failure has to come from loading
    // the file and not from the transaction itself.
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
    // The damaged file has just been removed, so this write begins without one and its outcome
    // says something about the infinite value alone.
    auto inf = a_->getReference("x").setValue(cdb::Value(std::numeric_limits<double>::infinity()));
    ASSERT_TRUE(waitFor(inf));
    EXPECT_EQ(inf.error(), cdb::Error::None);
    EXPECT_TRUE(readOn(*b_, "x").value().isNull());
}

namespace {
// Folder path and success flag of each reported sync. It sits at namespace scope so that the
// observer can fill it without capturing anything.
std::vector<std::pair<std::string, bool>> folderSyncs;
}

TEST_F(CloudDatabaseTest, AReplaceAlsoSyncsTheFolder) {
    folderSyncs.clear();
    cdb::JsonFileStore::folderSyncObserver = [](const std::string& folder, bool synced) {
        folderSyncs.emplace_back(folder, synced);
    };
    auto w = a_->getReference("users/user_1/Coin").setValue(5);
    ASSERT_TRUE(waitFor(w));
    // The observer is static and would outlive the test if it were not cleared here.
    cdb::JsonFileStore::folderSyncObserver = nullptr;
    ASSERT_EQ(folderSyncs.size(), 1u);
    EXPECT_EQ(std::filesystem::path(folderSyncs[0].first), dir_);
    EXPECT_TRUE(folderSyncs[0].second);
}

TEST_F(CloudDatabaseTest, UpdateChildrenAndNullRemoval) {
    auto ref = a_->getReference("users/user_1");
    // A key with a slash is taken as a path, so "nested/deep" creates a map "nested" holding
    // "deep".
    auto w = ref.updateChildren({{"Coin", 7}, {"PlayerName", "Ravi"}, {"nested/deep", "x"}});
    ASSERT_TRUE(waitFor(w));
    // Writing a null value removes the entry instead of storing a null.
    auto removed = ref.child("nested/deep").setValue(cdb::Value());
    ASSERT_TRUE(waitFor(removed));
    const auto user = readOn(*b_, "users/user_1");
    EXPECT_EQ(user.childrenCount(), 2u);  // the emptied "nested" map is gone too
    EXPECT_EQ(user.child("Coin").value().int64Value(), 7);
}

// The registration race: both sides counted the same users, then both claim "count + 1".
cdb::Future<cdb::DataSnapshot> claimNextFreeUser(cdb::Database& db, int64_t start, std::string* key) {
    // Looks for the free key inside the transaction, so the check and the claim act on the same
    // tree. With start 1 and user_1 taken, n moves to 2 and the key becomes user_2. The counter is
    // local to the body, so a repeated run would search from start again. The string behind key
    // must stay alive until the future completes.
    return db.getReference("users").runTransaction([start, key](cdb::Value& users) {
        int64_t n = start;
        while (users.hasChild("user_" + std::to_string(n))) ++n;
        *key = "user_" + std::to_string(n);
        // Writing the UserId also creates the user entry, which is what makes hasChild true for
        // the next claimant.
        users.setChild(*key + "/UserId", *key);
        return cdb::TransactionResult::Commit;
    });
}

TEST_F(CloudDatabaseTest, TransactionsOfTwoClientsClaimDistinctKeys) {
    std::string keyA, keyB;
    // Both claims start before any frame runs and both search from 1, so the second gets user_2
    // only if it sees what the first committed.
    auto fa = claimNextFreeUser(*a_, 1, &keyA);
    auto fb = claimNextFreeUser(*b_, 1, &keyB);
    ASSERT_TRUE(waitFor(fa) && waitFor(fb));
    EXPECT_EQ(keyA, "user_1");
    EXPECT_EQ(keyB, "user_2");
    EXPECT_EQ(readOn(*a_, "users").childrenCount(), 2u);
}

TEST_F(CloudDatabaseTest, TransactionAbortLeavesTheTreeAlone) {
    auto f = a_->getReference("users").runTransaction([](cdb::Value& v) {
        // The value is changed before the abort, so the test shows that the edit is thrown away
        // and not merely that nothing was done.
        v.setChild("user_1/Coin", 1);
        return cdb::TransactionResult::Abort;
    });
    ASSERT_TRUE(waitFor(f));
    EXPECT_EQ(f.error(), cdb::Error::TransactionAborted);
    EXPECT_FALSE(readOn(*a_, "users").exists());
}

TEST_F(CloudDatabaseTest, ProcessesRacingOnOneFileNeverShareAKey) {
    constexpr int kProcesses = 4, kClaimsEach = 15;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each child opens a client of its own instead of using the ones copied from the
            // parent by fork.
            auto db = cdb::Database::createClient(app_, url_);
            // A child can report only through its exit status, since test failures recorded here
            // would stay in its own memory. It leaves with _exit so that it never reaches
            // TearDown, which would delete the folder while its siblings still use it.
            int ok = 0;
            for (int i = 0; i < kClaimsEach; ++i) {
                std::string key;
                auto f = claimNextFreeUser(*db, 1, &key);
                if (waitFor(f) && f.result()) ++ok;
            }
            ::_exit(ok == kClaimsEach ? 0 : 1);
        }
        children.push_back(pid);
    }
    // All children must have ended before the file is read, or the count could be taken halfway.
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The exit status has a meaning only after a normal exit, so a child killed by a signal is
        // caught by the first check.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto users = readOn(*a_, "users");
    // Four processes with 15 claims each make 60 users. If one process overwrote another's commit,
    // fewer would be left.
    EXPECT_EQ(users.childrenCount(), static_cast<size_t>(kProcesses * kClaimsEach));
    std::set<std::string> keys;
    for (const auto& u : users.children()) {
        EXPECT_EQ(u.child("UserId").value().stringValue(), u.key());
        keys.insert(u.key());
    }
    EXPECT_EQ(keys.size(), static_cast<size_t>(kProcesses * kClaimsEach));
}

}  // namespace
