// The waiting room against a fake client, for what a real server will not do on cue: a create
// that fails, and a room whose members hold numbers past its seats.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "shell/GameGlobals.h"
#include "online/NetworkLogic.h"
#include "online/PlayerJoin_online.h"
#include "Classes/support/FakeMultiplayerClient.h"
#include "Classes/support/SetupTestSupport.h"
#include "engine/base/Random.h"

using namespace platform::multiplayer;

namespace {

class PlayerJoinOnlineFakeTest : public setuptest::SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        NetworkLogic::resetInstanceForTests([this](Listener& l) {
            auto client = std::make_unique<testsupport::FakeMultiplayerClient>(l);
            fake = client.get();
            return client;
        });
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        NetworkLogic::resetInstanceForTests();
        SetupTest::TearDown();
    }
    int count(const std::string& call) const { return int(std::count(fake->calls.begin(), fake->calls.end(), call)); }
    PlayerJoin_online* openRoom(int seats) {
        TotalNoPlayer = seats;
        engine::Random::getInstance().scriptInts({10});
        open(PlayerJoin_online::createScene());
        return running<PlayerJoin_online>();
    }

    testsupport::FakeMultiplayerClient* fake = nullptr;
};

TEST_F(PlayerJoinOnlineFakeTest, AFailedCreateFallsBackToConnectedAndTheMatchUpIsTriedAgain) {
    openRoom(2);
    fake->listener.onConnectResult(kOk, "", "local", "test");
    setuptest::frames(1);
    EXPECT_EQ(count("randomOrCreate 2"), 1);
    fake->listener.onJoinRandomRoomResult(0, {}, {}, kErrorNoRandomMatch, "no match");
    setuptest::frames(1);
    EXPECT_EQ(count("joinOrCreate " + fake->lastRoomName), 1);
    EXPECT_TRUE(shows("Create And Joining Room..."));
    fake->listener.onJoinOrCreateRoomResult(0, {}, {}, kErrorGameExists, "refused");
    setuptest::frames(70);
    EXPECT_EQ(count("randomOrCreate 2"), 2);
    EXPECT_EQ(running<PlayerJoin_online>()->getClassName(), std::string("PlayerJoin_online"));
}

TEST_F(PlayerJoinOnlineFakeTest, MembersPastTheSeatsAreRefusedAndRobotsTakeOnlyTheFreeSeats) {
    PlayerJoin_online* room = openRoom(4);
    fake->listener.onConnectResult(kOk, "", "local", "test");
    setuptest::frames(1);
    // This device is member 1; the others hold 3 and a forged 7 (2 and 4 are free).
    fake->enterRoom("r", 4, 0);
    for (int nr : {1, 3, 7}) {
        Player p;
        p.number = nr;
        p.name = "Android";
        p.properties["PlayerName"] = Value::ofText("P" + std::to_string(nr));
        fake->room.players.push_back(p);
    }
    fake->listener.onJoinRandomRoomResult(1, {}, {}, kOk, "");
    setuptest::frames(2);
    ASSERT_TRUE(shows("P3"));
    EXPECT_FALSE(shows("P7"));
    // The robot moment 20 s after the join; the board would open 0.5 s after the close is back.
    setuptest::frames(60 * 20 + 15);
    ASSERT_TRUE(room->isStartDecided());
    EXPECT_EQ(room->getRobotSeats(), (std::vector<int>{2, 4}));
    EXPECT_EQ(NetworkLogic::getInstance()->players[3].playerName, "P3");
    EXPECT_FALSE(NetworkLogic::getInstance()->players[3].isRobot);
    EXPECT_TRUE(NetworkLogic::getInstance()->players[2].isRobot);
    EXPECT_TRUE(NetworkLogic::getInstance()->players[4].isRobot);
    // Closed before the members were read, the start event after; the board waits on seats 1..3.
    const auto closeAt = std::find(fake->calls.begin(), fake->calls.end(), "open 0");
    const auto maxAt = std::find(fake->calls.begin(), fake->calls.end(), "max 3");
    ASSERT_NE(closeAt, fake->calls.end());
    ASSERT_NE(maxAt, fake->calls.end());
    EXPECT_LT(closeAt, maxAt);
    ASSERT_EQ(fake->raised.size(), 2u);  // the profile, then the start
    EXPECT_EQ(fake->raised[1].code, NetworkLogic::EVENT_START_PLAY_AREA);
}

// A join the room took just before it closed can reach this device after its start decision: the
// members are read only once the close itself has come back, so that join is a member here too.
TEST_F(PlayerJoinOnlineFakeTest, AJoinThatComesBackBeforeTheCloseIsAMemberNotARobot) {
    PlayerJoin_online* room = openRoom(4);
    fake->listener.onConnectResult(kOk, "", "local", "test");
    setuptest::frames(1);
    fake->enterRoom("r", 4, 2);
    fake->room.open = true;
    fake->listener.onJoinRandomRoomResult(1, {}, {}, kOk, "");
    setuptest::frames(2);
    setuptest::frames(60 * 20);
    ASSERT_TRUE(room->isStartDecided());
    EXPECT_EQ(count("open 0"), 1);
    // Longer than any fixed settling time: while the close is not back, no seat is filled.
    setuptest::frames(45);
    EXPECT_TRUE(room->getRobotSeats().empty());
    Player late;
    late.number = 3;
    late.name = "Android";
    fake->room.players.push_back(late);
    fake->room.open = false;
    setuptest::frames(2);
    EXPECT_EQ(room->getRobotSeats(), (std::vector<int>{4}));
    EXPECT_FALSE(NetworkLogic::getInstance()->players[3].isRobot);
}

// The robot moment is drawn from 5..10 of the shared source: a scripted value inside is taken as
// it is, one outside is skipped, so the draw asks for exactly that range.
TEST_F(PlayerJoinOnlineFakeTest, TheRobotMomentIsDrawnWithinFiveToTen) {
    TotalNoPlayer = 2;
    struct Case {
        std::vector<int> script;
        int moment;
    };
    for (const Case& c : {Case{{5}, 5}, Case{{10}, 10}, Case{{7}, 7}, Case{{4, 6}, 6}, Case{{11, 9}, 9},
                          Case{{0, -5, 12, 8}, 8}}) {
        engine::Random::getInstance().scriptInts(c.script);
        open(PlayerJoin_online::createScene());
        auto* room = running<PlayerJoin_online>();
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->getRobotMoment(), c.moment) << c.script.front();
        EXPECT_EQ(engine::Random::getInstance().scriptedRemaining(), 0u);
        engine::Director::getInstance()->reset();
    }
    // Drawn unscripted from many seeds: never outside, and both ends reached.
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::getInstance().scriptInts({});
        engine::Random::getInstance().seed(seed);
        open(PlayerJoin_online::createScene());
        const int moment = running<PlayerJoin_online>()->getRobotMoment();
        EXPECT_GE(moment, 5);
        EXPECT_LE(moment, 10);
        seen.insert(moment);
        engine::Director::getInstance()->reset();
    }
    EXPECT_EQ(seen, (std::set<int>{5, 6, 7, 8, 9, 10}));
}

}  // namespace
