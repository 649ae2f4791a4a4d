// Damaged cloud records, replayed from the data folders in tests/bad-inputs/ on the cloud file and
// on a Redis server: the good value stays, nothing is pushed over it, no other record changes,
// and a log line names the damage.
#include <fstream>
#include <sstream>

#include "Classes/support/ShellTestSupport.h"
#include "platform/CloudRedisServer.h"
#include "platform/clouddb/RedisBackend.h"

using namespace shelltest;
namespace cdb = platform::clouddb;

namespace {

enum class Store { File, Redis };

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DamagedCloudRecordTest : public ShellTest, public ::testing::WithParamInterface<Store> {
protected:
    std::string cloudUrl() const override { return GetParam() == Store::Redis ? server_.url() : ShellTest::cloudUrl(); }

    // Lays out a bad-inputs folder as this device's data folder and the cloud it reaches. On Redis
    // the record is written as the store writes it, then "redis_fields" ("record field raw" lines)
    // overwrite single fields with text the store itself would never write.
    cdb::Value installFolder(const std::string& name) {
        const std::string folder = std::string(LUDO_SOURCE_DIR) + "/tests/bad-inputs/" + name + "/";
        cdb::Value cloud;
        EXPECT_TRUE(cdb::Value::fromJson(readText(folder + "cloud_database.json"), cloud));
        if (GetParam() == Store::File) {
            std::filesystem::copy_file(folder + "cloud_database.json", cloudFile_,
                                       std::filesystem::copy_options::overwrite_existing);
        } else {
            for (const auto& [key, value] : cloud.mapValue()) writeCloud(key, value);
            std::istringstream raw(readText(folder + "redis_fields"));
            std::string record, field, text;
            while (raw >> record >> field >> text) {
                const std::string hash = "cloud:{users:" + std::to_string(cdb::RedisBackend::bucketOf(record)) + "}:r:" + record;
                EXPECT_EQ(server_.command({"HSET", hash, field, text}).integer, 0);  // replaced, not added
            }
        }
        std::string deviceId;
        std::istringstream(readText(folder + "device_id")) >> deviceId;
        host().setDeviceIdOverride(deviceId);
        store().waitForWrites();  // the fresh folder's own save must not land over the copy
        std::filesystem::copy_file(folder + "UserDefault.json", dataDir_ + "UserDefault.json",
                                   std::filesystem::copy_options::overwrite_existing);
        store().setFile(dataDir_ + "UserDefault.json");
        store().setStringForKey("CloudDatabaseUrl", cloudUrl());
        Database::getInstance()->initSDKBox();
        return cloud;
    }

    // Read through the game's own client: it answers after everything the game sent before it.
    cdb::Value usersOnceTheGameIsDone() {
        auto f = cloud().getReference("users").getValue();
        EXPECT_TRUE(settle(f));
        return f.result() ? f.result()->value() : cdb::Value();
    }

    testsupport::CloudRedisServer server_;
};

INSTANTIATE_TEST_SUITE_P(Stores, DamagedCloudRecordTest, ::testing::Values(Store::File, Store::Redis),
                         [](const ::testing::TestParamInfo<Store>& p) {
                             return std::string(p.param == Store::File ? "File" : "Redis");
                         });

struct DamagedRecordCase {
    const char* folder;
    const char* logged;         // the line that names the damage
    const char* localKey;       // a profile value that must keep its local value
    int localValue;
    bool pushes;                // false: nothing at all is written to the damaged record
    const char* repairedField;  // with `pushes`: the field the next save writes from the profile
    cdb::Value repairedValue;
};

TEST_P(DamagedCloudRecordTest, ADamagedRecordNeverSpreadsAndTheGoodValueStays) {
    const DamagedRecordCase cases[] = {
        {"cloud-userid-other", "Cloud record user_1 is damaged: UserId \"user_2\" is not its own key", "Coin", 4321,
         false, nullptr, cdb::Value()},
        {"cloud-userid-slash", "Cloud record user_1 is damaged: UserId \"user_1/Coin\" is not its own key", "Coin",
         4321, false, nullptr, cdb::Value()},
        {"cloud-coin-negative", "Cloud record user_1 is damaged: Coin -7 is out of range", "Coin", 4321, true, "Coin",
         cdb::Value(4321)},
        {"cloud-counter-past-int", "Cloud record user_1 is damaged: LodoComputerLose 1000000000000 is out of range",
         "LodoComputerLose", 3, true, "LodoComputerLose", cdb::Value(3)},
        {"cloud-coin-malformed-int", "Cloud record user_1 is damaged: Coin is missing or not a whole number", "Coin",
         4321, true, "Coin", cdb::Value(4321)},
        // Lost here and damaged there: the cloud's text is all that is left of the coins, and stays.
        {"cloud-coin-both-damaged", "Profile values Coin are damaged here and in the cloud", "Coin", 0, true, "Coin",
         cdb::Value("4321")},
        {"cloud-deviceid-number", "Cloud record user_1 is damaged: PlayerDeviceId is missing or not text", "Coin", 4321,
         true, "PlayerDeviceId", cdb::Value("dev-test")},
    };
    for (const DamagedRecordCase& c : cases) {
        SCOPED_TRACE(c.folder);
        if (GetParam() == Store::Redis) ASSERT_EQ(server_.command({"FLUSHALL"}).str, "OK");
        else std::filesystem::remove(cloudFile_);
        useDevice(c.folder);
        const cdb::Value before = installFolder(c.folder);

        engine::LogCapture log;
        launch();
        EXPECT_TRUE(testsupport::framesUntil([&] { return log.contains(c.logged); }, 2000)) << "no line names the damage";
        // A game played afterwards is saved as always.
        ++my_info.SnakeComputerWin;
        GameApp::updatedDataSetPlayer();
        Database::saveUserData();
        const cdb::Value after = usersOnceTheGameIsDone();

        EXPECT_EQ(my_info.UserId, "user_1");
        EXPECT_EQ(store().getStringForKey("UserId"), "user_1");
        EXPECT_EQ(store().getIntegerForKey(c.localKey), c.localValue);
        cdb::Value expected = before.child("users");
        if (c.pushes) {
            expected.setChild("user_1/SnakeComputerWin", my_info.SnakeComputerWin);
            expected.setChild(std::string("user_1/") + c.repairedField, c.repairedValue);
        }
        EXPECT_EQ(after.toJson(), expected.toJson());
    }
}

}  // namespace
