// The cloud profile on a real Redis server that the test starts, as real `ludo --headless`
// devices with their own data folders and device ids see it: a social login carries a game's
// coins and counters to another device, and two devices registering at once keep two profiles.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <set>
#include <thread>

#include "LudoBot.h"
#include "engine/media/Image.h"
#include "engine/support/TestHttpServer.h"
#include "engine/support/TestImages.h"
#include "platform/CloudRedisServer.h"

namespace {

using namespace ludobot;
namespace cdb = platform::clouddb;

const char* const kCounters[] = {"LodoMultiplayerWin",  "LodoMultiplayerLose",  "LodoComputerWin",  "LodoComputerLose",
                                 "SnakeMultiplayerWin", "SnakeMultiplayerLose", "SnakeComputerWin", "SnakeComputerLose"};

class CloudProfileTest : public GameDriverTest {
protected:
    void SetUp() override {
        GameDriverTest::SetUp();
        ASSERT_TRUE(server_.ready());
        // Every device this test starts finds the server through the environment.
        ::setenv("LUDO_CLOUD_DATABASE_URL", server_.url().c_str(), 1);
        std::vector<uint8_t> png;
        ASSERT_TRUE(engine::encodePNG(testsupport::solidImage(4, 4, 200, 40, 40), png));
        http_.respond("/ada.png", testsupport::reply(200, std::string(png.begin(), png.end())));
        app_ = cdb::App::create({"cloud-profile-test", "", "", "", ""});
    }
    void TearDown() override {
        ::unsetenv("LUDO_CLOUD_DATABASE_URL");
        GameDriverTest::TearDown();
    }

    // A device: its own data folder and device id, and the social account when it has one.
    std::string device(const std::string& name, bool withSocialAccount) {
        const std::string dir = root_ + "/" + name;
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/device_id") << "phone-" << name << "\n";
        if (withSocialAccount) {
            std::ofstream(dir + "/social_account.json")
                << R"({"me": {"id": "10001", "name": "Ada Lovelace", "first_name": "Ada", "last_name": "Lovelace",
                       "email": "ada@example.com", "picture": ")" << http_.url("/ada.png") << R"("}, "friends": []})";
        }
        return dir;
    }
    // Runs game time until `shown` is on screen, with real time for the server and the picture.
    bool waitUntilShown(const std::string& shown, int tries = 100) {
        for (int i = 0; i < tries; ++i) {
            if (findShown(look(), shown)) return true;
            wait(0.5);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Taps the social login on the first-time choice and waits until it is done: the choice has
    // closed, then the first day's bonus is taken.
    void logInOnTheFirstScreen() {
        wait(3);
        tapOn("fbLogin.png");
        bool closed = false;
        for (int i = 0; i < 100 && !closed; ++i) {
            wait(0.5);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            closed = !findShown(look(), "fbLogin.png");
        }
        ASSERT_TRUE(closed) << "the social login never completed";
        wait(2);
        if (findShown(look(), "S_Close.png")) {
            tapOn("S_Close.png");
            wait(2);
        }
        ASSERT_EQ(layer(), "MainScreen");
    }
    // The cloud's records, read by a client of our own.
    cdb::DataSnapshot users() {
        auto client = cdb::Database::createClient(app_, server_.url());
        auto f = client->getReference("users").getValue();
        EXPECT_TRUE(testsupport::waitFor(f));
        return f.result() ? *f.result() : cdb::DataSnapshot();
    }
    // Waits, in real time, until the cloud holds what `holds` asks for.
    template <typename Holds>
    bool cloudSoon(Holds holds) {
        for (int i = 0; i < 100; ++i) {
            if (holds(users())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    testsupport::CloudRedisServer server_;
    testsupport::TestHttpServer http_;
    cdb::App* app_ = nullptr;
};

TEST_F(CloudProfileTest, ASocialLoginOnASecondDeviceShowsTheGameWonOrLostOnTheFirst) {
    // Device A logs in and plays Ludo against the computer to its end.
    dataDir_ = device("a", true);
    start(61);
    logInOnTheFirstScreen();
    tapOn("MN_GameType_1_");
    wait(2);
    tapOn("LV_Play.png");
    wait(1.5);
    ASSERT_EQ(layer(), "PlayArea_1");
    playToTheEnd();
    wait(2);
    const Json a = finish();
    const int coins = storedInt(a, "Coin");
    ASSERT_EQ(storedInt(a, "LodoComputerWin") + storedInt(a, "LodoComputerLose"), 1);
    EXPECT_EQ(a.get("FBUserId").get("value").to_str(), "10001");

    // The cloud holds A's record under the social id, with the game counted.
    const std::string key = a.get("UserId").get("value").to_str();
    ASSERT_TRUE(cloudSoon([&](const cdb::DataSnapshot& all) {
        return all.child(key + "/LodoComputerWin").value().int64Value() + all.child(key + "/LodoComputerLose").value().int64Value() == 1;
    }));
    EXPECT_EQ(users().child(key + "/FBUserId").value().stringValue(), "10001");
    EXPECT_EQ(users().child(key + "/Coin").value().int64Value(), coins);

    // Device B, a fresh install elsewhere, logs in with the same account.
    dataDir_ = device("b", true);
    start(62);
    logInOnTheFirstScreen();
    // The home screen pulls the social record once the popups are closed and shows its coins.
    bool adopted = false;
    for (int i = 0; i < 100 && !adopted; ++i) {
        wait(0.5);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        adopted = storedValues(dataDir_).get("UserId").get("value").to_str() == key;
    }
    EXPECT_TRUE(adopted) << "B never took A's record " << key;
    // B's own first-day bonus (100) is added when it comes after the record was taken.
    const int shownCoins = storedInt(storedValues(dataDir_), "Coin");
    EXPECT_TRUE(shownCoins == coins || shownCoins == coins + 100) << shownCoins << " for A's " << coins;
    EXPECT_TRUE(waitUntilShown(std::to_string(shownCoins))) << shownCoins << " coins are not shown";
    const Json b = finish();
    EXPECT_EQ(b.get("UserId").get("value").to_str(), key);
    EXPECT_EQ(b.get("FBUserId").get("value").to_str(), "10001");
    for (const char* counter : kCounters) EXPECT_EQ(storedInt(b, counter), storedInt(a, counter)) << counter;
    EXPECT_TRUE(cloudSoon([&](const cdb::DataSnapshot& all) { return all.child(key + "/Coin").value().int64Value() == shownCoins; }));
}

TEST_F(CloudProfileTest, TwoFirstLaunchesAtTheSameMomentGetTwoUserNumbersAndBothProfilesSurvive) {
    constexpr int kDevices = 2;
    std::vector<std::string> dirs;
    std::vector<std::unique_ptr<LudoProcess>> devices;
    for (int d = 0; d < kDevices; ++d) dirs.push_back(device("racer" + std::to_string(d), false));
    for (int d = 0; d < kDevices; ++d) devices.push_back(std::make_unique<LudoProcess>(dirs[d], 70 + d));
    // Both register at launch, at the same moment; their guest profiles wait on the first screen.
    for (int i = 0; i < 20; ++i) {
        for (auto& p : devices) ASSERT_TRUE(p->command("wait 0.5"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(cloudSoon([&](const cdb::DataSnapshot& all) { return all.childrenCount() == kDevices; }))
        << users().value().toJson();
    for (auto& p : devices) p->quit();

    std::set<std::string> keys;
    const cdb::DataSnapshot all = users();
    for (int d = 0; d < kDevices; ++d) {
        SCOPED_TRACE(d);
        const Json stored = storedValues(dirs[d]);
        const std::string key = stored.get("UserId").get("value").to_str();
        keys.insert(key);
        EXPECT_EQ(all.child(key + "/PlayerDeviceId").value().stringValue(), "phone-racer" + std::to_string(d));
        EXPECT_EQ(all.child(key + "/UserId").value().stringValue(), key);
        EXPECT_EQ(all.child(key + "/Coin").value().int64Value(), storedInt(stored, "Coin"));
    }
    EXPECT_EQ(keys, (std::set<std::string>{"user_1", "user_2"}));
}

}  // namespace
