// The cloud copy of the profile: registration, push, pull and adoption, as two devices sharing
// one cloud file see it.
#include <sys/wait.h>

#include <chrono>
#include <climits>
#include <thread>
#include <set>

#include "Classes/support/ShellTestSupport.h"
#include "platform/CloudRedisServer.h"
#include "platform/clouddb/RedisBackend.h"

using namespace shelltest;
namespace cdb = platform::clouddb;

namespace {

class DatabaseTest : public ShellTest {
protected:
    static cdb::Value::Map record(const std::string& key, const std::string& device, int64_t coins) {
        return {{"UserId", key}, {"PlayerDeviceId", device}, {"PlayerName", "Cloud Name"},
                {"PlayerEmail", "c@example.org"}, {"PlayerPhoto", ""}, {"Coin", coins},
                {"Star", int64_t{2}}, {"star_prog_val", int64_t{5}}, {"star_target_val", int64_t{180}},
                {"LodoMultiplayerWin", int64_t{1}}, {"LodoMultiplayerLose", int64_t{2}},
                {"LodoComputerWin", int64_t{3}}, {"LodoComputerLose", int64_t{4}},
                {"SnakeMultiplayerWin", int64_t{5}}, {"SnakeMultiplayerLose", int64_t{6}},
                {"SnakeComputerWin", int64_t{7}}, {"SnakeComputerLose", int64_t{8}}};
    }
    void logIn(const std::string& socialId) {
        shellHooks().socialIsLogin = [] { return true; };
        my_info.FBUserId = socialId;
        my_info.PlayerPlayMode = 1;
    }
};

TEST_F(DatabaseTest, FirstLaunchTakesTheKeyAfterTheCount) {
    for (const int existing : {0, 41}) {
        SCOPED_TRACE(existing);
        std::filesystem::remove(cloudFile_);
        cdb::Value::Map users;
        for (int i = 1; i <= existing; ++i) {
            const std::string key = "user_" + std::to_string(i);
            users[key] = cdb::Value(record(key, "other-" + std::to_string(i), 10));
        }
        if (existing) writeCloud("users", cdb::Value(users));
        useDevice("fresh-" + std::to_string(existing));
        launch();
        EXPECT_EQ(my_info.UserId, "user_" + std::to_string(existing + 1));
        EXPECT_EQ(readCloud("users").childrenCount(), static_cast<size_t>(existing + 1));
    }
}

TEST_F(DatabaseTest, RegistrationNeverOverwritesAKeyTakenMeanwhile) {
    // A deleted record below the count, or another device registering at the same moment:
    // count + 1 may already exist.
    writeCloud("users/user_1", cdb::Value(record("user_1", "other-1", 10)));
    writeCloud("users/user_3", cdb::Value(record("user_3", "other-3", 30)));  // user_2 was deleted
    launch();
    EXPECT_EQ(my_info.UserId, "user_4");  // count 2 -> user_3 is taken -> user_4
    EXPECT_EQ(readCloud("users/user_3/Coin").value().int64Value(), 30);
    EXPECT_EQ(readCloud("users/user_4/PlayerDeviceId").value().stringValue(), "id-device-A");
}

TEST_F(DatabaseTest, TwoDevicesRegisteringAtOnceKeepTwoRecords) {
    constexpr int kDevices = 2;
    std::vector<pid_t> children;
    for (int d = 0; d < kDevices; ++d) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            useDevice("racer-" + std::to_string(d));
            GameApp::createApplication()->applicationDidFinishLaunching();
            frames(60);
            ::_exit(my_info.UserId.empty() ? 1 : 0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto users = readCloud("users");
    ASSERT_EQ(users.childrenCount(), 2u);
    std::set<std::string> devices;
    for (const auto& u : users.children()) {
        EXPECT_EQ(u.child("UserId").value().stringValue(), u.key());
        devices.insert(u.child("PlayerDeviceId").value().stringValue());
    }
    EXPECT_EQ(devices, (std::set<std::string>{"id-racer-0", "id-racer-1"}));
}

// The same registration on the shared file and on a Redis server.
enum class Store { File, Redis };

class DatabaseStoreTest : public DatabaseTest, public ::testing::WithParamInterface<Store> {
protected:
    std::string cloudUrl() const override {
        return GetParam() == Store::Redis ? server_.url() : DatabaseTest::cloudUrl();
    }
    // Launches and waits, in real time, until the device is registered.
    void launchAndRegister() {
        launch();
        EXPECT_TRUE(testsupport::framesUntil([] { return !my_info.UserId.empty(); }, 2000));
    }
    testsupport::CloudRedisServer server_;
};

INSTANTIATE_TEST_SUITE_P(Stores, DatabaseStoreTest, ::testing::Values(Store::File, Store::Redis),
                         [](const ::testing::TestParamInfo<Store>& p) {
                             return std::string(p.param == Store::File ? "File" : "Redis");
                         });

TEST_P(DatabaseStoreTest, RegistrationTakesTheNextNumberAndNeverGivesADeletedOneAgain) {
    // user_2 was deleted: the count (2) plus one is taken already.
    writeCloud("users/user_1", cdb::Value(record("user_1", "other-1", 10)));
    writeCloud("users/user_3", cdb::Value(record("user_3", "other-3", 30)));
    launchAndRegister();
    EXPECT_EQ(my_info.UserId, "user_4");
    EXPECT_EQ(readCloud("users/user_3/Coin").value().int64Value(), 30);
    EXPECT_EQ(readCloud("users/user_4/PlayerDeviceId").value().stringValue(), "id-device-A");

    // user_4 is deleted in turn; its old device may still push under that key, so the next
    // device must not get it again.
    writeCloud("users/user_4", cdb::Value());
    useDevice("device-B");
    launchAndRegister();
    EXPECT_EQ(my_info.UserId, "user_5");
    EXPECT_EQ(readCloud("users").childrenCount(), 3u);
}

TEST_P(DatabaseStoreTest, AFirstLaunchWithTheCloudDownPlaysOnAndTheNextSaveRegisters) {
    if (GetParam() == Store::Redis) server_.kill();
    else cloud().goOffline();
    engine::LogCapture log;
    launch();
    ASSERT_TRUE(testsupport::framesUntil([&] { return log.contains("Cloud read failed"); }, 2000));
    EXPECT_TRUE(my_info.UserId.empty());
    EXPECT_EQ(my_info.Coin, 500);  // the guest profile, saved locally
    EXPECT_EQ(store().getIntegerForKey("Coin"), 500);

    if (GetParam() == Store::Redis) {
        ASSERT_TRUE(server_.start()) << server_.error();
        std::this_thread::sleep_for(std::chrono::milliseconds(platform::clouddb::RedisBackend::kRetryPauseMs));
    } else {
        cloud().goOnline();
    }
    my_info.Coin = 650;
    GameApp::updatedDataSetPlayer();
    Database::saveUserData();
    ASSERT_TRUE(testsupport::framesUntil([] { return !my_info.UserId.empty(); }, 2000));
    EXPECT_EQ(my_info.UserId, "user_1");
    EXPECT_EQ(store().getStringForKey("UserId"), "user_1");
    EXPECT_TRUE(testsupport::framesUntil([&] { return readCloud("users/user_1/Coin").value().int64Value() == 650; }, 400));
}

TEST_F(DatabaseTest, ReinstallAdoptsTheDevicesRecordAndKeepsLocalGuestIdentity) {
    writeCloud("users/user_7", cdb::Value(record("user_7", "id-device-A", 4321)));
    engine::Random::getInstance().scriptInts({555});
    launch();
    EXPECT_EQ(my_info.UserId, "user_7");
    EXPECT_EQ(my_info.Coin, 4321);
    EXPECT_EQ(my_info.Star, 2);
    EXPECT_EQ(my_info.SnakeComputerLose, 8);
    EXPECT_EQ(my_info.PlayerGuestName, "Guest0555");
    EXPECT_EQ(my_info.PlayerName, "Guest0555");  // not logged in: the guest name, not the cloud's
    EXPECT_FALSE(my_info.GuestPhoto.empty());
    EXPECT_TRUE(is_my_data_update);
    EXPECT_EQ(store().getIntegerForKey("Coin"), 4321);
    EXPECT_EQ(readCloud("users").childrenCount(), 1u);
}

TEST_F(DatabaseTest, SecondDeviceAdoptsTheRecordBySocialId) {
    launch();  // device A registers user_1
    logIn("fb-42");
    my_info.Coin = 2500;
    my_info.PlayerName = "Asha";
    GameApp::updatedDataSetPlayer();
    Database::saveUserData();
    frames(5);
    EXPECT_EQ(readCloud("users/user_1/FBUserId").value().stringValue(), "fb-42");

    useDevice("device-B");
    launch();  // device B registers as a guest: user_2
    EXPECT_EQ(my_info.UserId, "user_2");
    EXPECT_EQ(my_info.Coin, 500);
    logIn("fb-42");
    Database::getInstance()->retriveUserDataFromFBUserId("fb-42");
    frames(5);
    EXPECT_EQ(my_info.UserId, "user_1");
    EXPECT_EQ(my_info.Coin, 2500);
    EXPECT_EQ(my_info.PlayerName, "Asha");
    EXPECT_EQ(store().getStringForKey("UserId"), "user_1");
}

TEST_F(DatabaseTest, APullNeverReplacesAStoredPhotoWithAnEmptyOne) {
    launch();
    logIn("fb-42");
    GameApp::updatedDataSetPlayer();
    Database::saveUserData();  // the login's push, before the picture came
    frames(5);
    ASSERT_EQ(readCloud("users/user_1/PlayerPhoto").value().stringValue(), "");
    my_info.PlayerPhoto = "cGljdHVyZQ==";  // the picture arrived meanwhile
    GameApp::updatedDataSetPlayer();
    Database::getInstance()->retriveUserDataFromFBUserId("fb-42");
    frames(5);
    EXPECT_EQ(my_info.PlayerPhoto, "cGljdHVyZQ==");
    EXPECT_EQ(store().getStringForKey("PlayerPhoto"), "cGljdHVyZQ==");

    writeCloud("users/user_1/PlayerPhoto", "b3RoZXI=");  // a real photo from the cloud is taken
    Database::getInstance()->retriveUserDataFromFBUserId("fb-42");
    frames(5);
    EXPECT_EQ(my_info.PlayerPhoto, "b3RoZXI=");
}

TEST_F(DatabaseTest, SocialUserWithoutARecordPushesTheLocalProfile) {
    launch();
    is_my_data_update = false;
    logIn("fb-new");
    Database::getInstance()->retriveUserDataFromFBUserId("fb-new");
    frames(5);
    EXPECT_TRUE(is_my_data_update);
    EXPECT_EQ(readCloud("users/user_1/FBUserId").value().stringValue(), "fb-new");
}

TEST_F(DatabaseTest, GuestPushesNeverWriteTheSocialIdAndAdoptionClearsIt) {
    writeCloud("users/user_1", cdb::Value(record("user_1", "id-device-A", 100)));
    writeCloud("users/user_1/FBUserId", "fb-old");
    launch();
    EXPECT_EQ(my_info.FBUserId, "");
    my_info.FBUserId = "stale-local";
    Database::saveUserData();
    frames(5);
    EXPECT_EQ(readCloud("users/user_1/FBUserId").value().stringValue(), "fb-old");
    Database::getInstance()->updateUserData(readCloud("users/user_1"));
    EXPECT_EQ(my_info.FBUserId, "");
}

TEST_F(DatabaseTest, SaveWithoutUserIdStartsRegistrationInsteadOfWriting) {
    launch();
    std::filesystem::remove(cloudFile_);
    my_info.UserId.clear();
    Database::saveUserData();
    EXPECT_EQ(cloud().pendingOperations(), 1);  // the device lookup, not a write
    frames(5);
    const auto users = readCloud("users");
    ASSERT_EQ(users.childrenCount(), 1u);
    EXPECT_EQ(users.children()[0].key(), "user_1");
}

TEST_F(DatabaseTest, CloudSaveTimeMovesOnlyAfterASuccessfulPush) {
    launch();
    store().setStringForKey("onlinedataupdate", "1");
    store().flush();

    cloud().setFailureInjector([](cdb::OperationKind kind, const std::string&) {
        return kind == cdb::OperationKind::Write ? cdb::Error::OperationFailed : cdb::Error::None;
    });
    my_info.Coin = 9999;
    Database::saveUserData();
    frames(5);
    EXPECT_EQ(store().getStringForKey("onlinedataupdate"), "1");
    EXPECT_EQ(readCloud("users/user_1/Coin").value().int64Value(), 500);

    cloud().setFailureInjector(nullptr);
    const int64_t pushTime = engine::Clock::getInstance().nowMillis();
    Database::saveUserData();
    frames(5);
    EXPECT_EQ(store().getStringForKey("onlinedataupdate"), std::to_string(pushTime));
    EXPECT_EQ(readCloud("users/user_1/Coin").value().int64Value(), 9999);

    host().setConnected(false);
    my_info.Coin = 1;
    Database::saveUserData();
    EXPECT_EQ(cloud().pendingOperations(), 0);
    frames(5);
    EXPECT_EQ(readCloud("users/user_1/Coin").value().int64Value(), 9999);
}

TEST_F(DatabaseTest, FailedReadsLeaveTheProfileAloneAndAFailedRegistrationIsRetried) {
    writeCloud("users/user_1", cdb::Value(record("user_1", "id-device-A", 900)));
    writeCloud("users/user_1/FBUserId", "fb-1");
    cloud().setFailureInjector([](cdb::OperationKind kind, const std::string&) {
        return kind == cdb::OperationKind::Read ? cdb::Error::OperationFailed : cdb::Error::None;
    });
    launch();  // the registration's device lookup fails
    EXPECT_EQ(my_info.UserId, "");
    EXPECT_EQ(my_info.Coin, 500);
    Database::getInstance()->getPlayerData();
    logIn("fb-1");
    Database::getInstance()->retriveUserDataFromFBUserId("fb-1");
    frames(5);
    EXPECT_EQ(my_info.Coin, 500);
    EXPECT_EQ(my_info.UserId, "");
    EXPECT_FALSE(is_my_data_update);
    EXPECT_EQ(readCloud("users").childrenCount(), 1u);

    // The next save, once the cloud answers again, registers: the device's record is found.
    cloud().setFailureInjector(nullptr);
    shellHooks().socialIsLogin = nullptr;
    Database::saveUserData();
    frames(5);
    EXPECT_EQ(my_info.UserId, "user_1");
    EXPECT_EQ(my_info.Coin, 900);
}

TEST_F(DatabaseTest, ARecordWithAnEmptyUserIdIsKnownByItsKeyAndLaterSavesPush) {
    cdb::Value rec(record("user_4", "id-device-A", 300));
    rec.setChild("UserId", "");
    writeCloud("users/user_4", rec);
    launch();
    ASSERT_EQ(my_info.UserId, "user_4");
    EXPECT_EQ(my_info.Coin, 300);

    my_info.Coin = 777;
    GameApp::updatedDataSetPlayer();
    Database::saveUserData();
    frames(10);
    EXPECT_EQ(my_info.Coin, 777);  // not adopted again over the local change
    EXPECT_EQ(readCloud("users/user_4/Coin").value().int64Value(), 777);
    EXPECT_EQ(readCloud("users").childrenCount(), 1u);
}

TEST_F(DatabaseTest, SavesDuringRegistrationWaitForItAndLoseNothing) {
    // During a slow registration the player earns a coin every frame and the profile is pushed
    // every few frames, so pushes land in each step of it (lookup, count, record write).
    for (const int everyFrames : {1, 2, 4, 7}) {
        SCOPED_TRACE(everyFrames);
        std::filesystem::remove(cloudFile_);
        useDevice("saver-" + std::to_string(everyFrames));
        GameApp* app = GameApp::createApplication();
        cloud().setLatencyMillis(50);
        app->applicationDidFinishLaunching();
        int earned = 0;
        for (int frame = 0; frame < 60; ++frame) {
            my_info.Coin += 1;
            ++earned;
            GameApp::updatedDataSetPlayer();
            if (frame % everyFrames == 0) Database::saveUserData();
            frames(1);
        }
        Database::saveUserData();
        frames(30);
        cloud().setLatencyMillis(0);
        EXPECT_EQ(my_info.UserId, "user_1");
        EXPECT_EQ(my_info.Coin, firstTimeCoinGive + earned);  // never reverted by an adoption
        EXPECT_EQ(readCloud("users").childrenCount(), 1u);
        EXPECT_EQ(readCloud("users/user_1/Coin").value().int64Value(), firstTimeCoinGive + earned);
    }
}

TEST_F(DatabaseTest, ACloudFileWithANumberBeyondADoubleFailsRegistrationWithAReasonAndALaterSaveRetries) {
    std::filesystem::copy_file(std::string(LUDO_SOURCE_DIR) + "/tests/bad-inputs/cloud-overflow.json", cloudFile_);
    engine::LogCapture log;
    launch();
    EXPECT_EQ(my_info.UserId, "");
    EXPECT_EQ(my_info.Coin, firstTimeCoinGive);
    EXPECT_TRUE(log.contains("out of range"));
    EXPECT_EQ(cloud().pendingOperations(), 0);

    std::filesystem::remove(cloudFile_);  // the file is mended
    Database::saveUserData();
    frames(10);
    EXPECT_EQ(my_info.UserId, "user_1");
}

struct AdoptCase {
    const char* what;
    cdb::Value coin;
    int expectCoin;
    cdb::Value counter;  // LodoComputerWin
    int expectCounter;
};

TEST_F(DatabaseTest, CloudValuesAreCheckedWhenAdopted) {
    launch();
    const AdoptCase cases[] = {
        {"missing fields keep local values", cdb::Value(), 500, cdb::Value(), 0},
        {"text where a number belongs is ignored", cdb::Value("lots"), 500, cdb::Value(true), 0},
        {"beyond 32 bits is refused, not clamped", cdb::Value(int64_t{5'000'000'000}), 500,
         cdb::Value(int64_t{-5'000'000'000}), 0},
        {"negative coins and counts are refused", cdb::Value(int64_t{-20}), 500, cdb::Value(int64_t{-7}), 0},
        {"the edges of the range are taken", cdb::Value(int64_t{0}), 0, cdb::Value(int64_t{INT_MAX}), INT_MAX},
        {"a double is not a count", cdb::Value(12.5), 500, cdb::Value(int64_t{4}), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        my_info.Coin = 500;
        my_info.LodoComputerWin = 0;
        my_info.PlayerDeviceId = "id-device-A";
        cdb::Value rec(cdb::Value::Map{{"UserId", "user_1"}});
        rec.setChild("Coin", c.coin);
        rec.setChild("LodoComputerWin", c.counter);
        Database::getInstance()->updateUserData(cdb::DataSnapshot("user_1", rec));
        EXPECT_EQ(my_info.Coin, c.expectCoin);
        EXPECT_EQ(my_info.LodoComputerWin, c.expectCounter);
        EXPECT_EQ(my_info.PlayerDeviceId, "id-device-A");  // missing: kept
    }
    // Something that is not a record at all changes nothing.
    my_info.Coin = 321;
    Database::getInstance()->updateUserData(cdb::DataSnapshot("user_1", cdb::Value("garbage")));
    EXPECT_EQ(my_info.Coin, 321);
}

TEST_F(DatabaseTest, LongCloudNamesArriveCutAtACharacterBoundary) {
    launch();
    logIn("fb-1");
    cdb::Value rec(record("user_1", "id-device-A", 10));
    rec.setChild("PlayerName", "ABCDEFGHIJKLMNOPQRST");  // 20 bytes
    Database::getInstance()->updateUserData(cdb::DataSnapshot("user_1", rec));
    EXPECT_EQ(my_info.PlayerName, "ABCDEFGHIJKLMNOPQ...");
    rec.setChild("PlayerName", "ABCDEFGHIJKLMNOP\xC3\xA9t");  // a two-byte letter across byte 17
    Database::getInstance()->updateUserData(cdb::DataSnapshot("user_1", rec));
    EXPECT_EQ(my_info.PlayerName, "ABCDEFGHIJKLMNOP...");
}

TEST_F(DatabaseTest, OnlyTheLatestOfTwoQueriesIsHandled) {
    writeCloud("users/user_5", cdb::Value(record("user_5", "id-device-A", 555)));
    writeCloud("users/user_6", cdb::Value(record("user_6", "other", 666)));
    writeCloud("users/user_6/FBUserId", "fb-6");
    launch();
    ASSERT_EQ(my_info.UserId, "user_5");

    logIn("fb-6");
    // The second query is answered first (no latency), the first one later.
    cloud().setLatencyMillis(200);
    Database::getInstance()->retriveUserDataFromFBUserId("fb-unknown");  // would push
    cloud().setLatencyMillis(0);
    Database::getInstance()->retriveUserDataFromFBUserId("fb-6");
    is_my_data_update = false;
    frames(2);
    EXPECT_EQ(my_info.UserId, "user_6");
    EXPECT_EQ(my_info.Coin, 666);
    my_info.Coin = 1;  // a second handling of either answer would show here
    is_my_data_update = false;
    frames(30);
    EXPECT_EQ(my_info.Coin, 1);
    EXPECT_FALSE(is_my_data_update);  // the stale answer was neither adopted nor pushed
}

TEST_F(DatabaseTest, EmptyDeviceIdNeverQueriesForAnEmptyId) {
    launch();
    host().setMethodMissing("findDeviceID", true);
    Database::getInstance()->getPlayerData();
    EXPECT_EQ(cloud().pendingOperations(), 0);
    EXPECT_EQ(my_info.PlayerDeviceId, "");

    // Registering without an id skips the device lookup and registers a new record.
    writeCloud("users/user_9", cdb::Value::Map{{"UserId", "user_9"}, {"Coin", int64_t{1}}});  // no device id
    my_info.UserId.clear();
    Database::getInstance()->firstTimeSaveUserData();
    frames(5);
    EXPECT_EQ(my_info.UserId, "user_3");
    EXPECT_EQ(readCloud("users/user_9/Coin").value().int64Value(), 1);
}

TEST_F(DatabaseTest, PublishedVersionIsReadOnceAndStored) {
    writeCloud("Android_AppVersion", "1.0.4");
    engine::LogCapture log;
    launch();
    EXPECT_EQ(CurVersion, "1.0.4");
    EXPECT_EQ(store().getStringForKey("AppVersion"), "1.0.4");
    EXPECT_TRUE(log.contains("Current Version : 1.0.4"));
    Database::getInstance()->getAppVersion();
    frames(3);
    EXPECT_EQ(CurVersion, "1.0.4");  // not "1.0.41.0.4"
}

TEST_F(DatabaseTest, AVersionThatIsNotTextIsIgnored) {
    writeCloud("Android_AppVersion", int64_t{104});
    launch();
    EXPECT_EQ(CurVersion, "");
    EXPECT_EQ(store().getStringForKey("AppVersion"), "");
}

TEST_F(DatabaseTest, TheApiKeyNeverReachesTheLog) {
    engine::LogCapture log;
    store().setStringForKey("CloudApiKey", "AIzaSECRET-THAT-MUST-NOT-LEAK-000000000");
    store().setStringForKey("CloudAppId", "key-test-app");
    Database::getInstance()->initSDKBox();
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
}

}  // namespace
