// NetworkLogic on a real redis-server: several devices (one NetworkLogic each, every one with its
// own user id) meet in one room, exchange events and properties, drop out and come back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "online/NetworkLogic.h"
#include "platform/multiplayer/RedisClient.h"
#include "platform/multiplayer/RedisServerFixture.h"

using namespace platform::multiplayer;

namespace {

class Devices {
public:
    explicit Devices(const std::string& url) : url_(url) {}

    NetworkLogic& add() {
        const std::string url = url_;
        const int index = static_cast<int>(logics_.size());
        logics_.push_back(std::make_unique<NetworkLogic>(
            [url](Listener& listener) {
                RedisClientConfig config;
                config.server = url;
                config.heartbeatMs = 200;
                config.unseenMs = 1500;
                config.roomListMs = 200;
                return createRedisClient(listener, config);
            },
            std::to_string(1000 + index)));
        return *logics_.back();
    }

    // Runs every device's frame until `done` holds; false after `ms` of real time. The deadline is
    // generous: a loaded machine (a parallel test run, the sanitizers) is slow, never wrong.
    bool until(const std::function<bool()>& done, int ms = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& logic : logics_) logic->run();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    void frames(int ms) {
        until([] { return false; }, ms);
    }

    // Connects `logic` and brings it into a room the way the waiting room does: a random join
    // of that seat count, or a new room when none is open.
    bool enterRoom(NetworkLogic& logic, int seats) {
        logic.connect();
        if (!until([&] { return logic.getState() == NetworkLogic::STATE_CONNECTED; })) return false;
        logic.opJoinRandomRoom(seats);
        if (!until([&] {
                return logic.getState() == NetworkLogic::STATE_JOINED || logic.getState() == NetworkLogic::STATE_JOIN_FAILED;
            }))
            return false;
        if (logic.getState() == NetworkLogic::STATE_JOIN_FAILED) {
            logic.opJoinOrCreateRoom("", seats);
            if (!until([&] { return logic.getState() == NetworkLogic::STATE_JOINED; })) return false;
        }
        return true;
    }

    // A device's join reaches the others through the room's stream, a little after its own join
    // result: wait until every device in the room sees all `count` players.
    bool allSee(int count) {
        return until([&] {
            for (auto& logic : logics_)
                if (logic->getCurrentRoomInfo().playerCount != count) return false;
            return true;
        });
    }

private:
    std::string url_;
    std::vector<std::unique_ptr<NetworkLogic>> logics_;
};

class NetworkLogicRedisTest : public ::testing::Test {
protected:
    testsupport::RedisServer server;
    Devices devices{server.url()};
};

TEST_F(NetworkLogicRedisTest, FourDevicesGetUniqueSeatsAndEventsReachOnlyTheOthersInOrder) {
    ASSERT_TRUE(server.ready());
    NetworkLogic* d[4];
    for (auto& logic : d) logic = &devices.add();
    for (NetworkLogic* logic : d) ASSERT_TRUE(devices.enterRoom(*logic, 4));
    std::set<int> numbers;
    for (NetworkLogic* logic : d) numbers.insert(logic->localPlayerNr);
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(d[0]->getLastJoinedRoom(), d[3]->getLastJoinedRoom());
    ASSERT_TRUE(devices.until([&] { return d[0]->getCurrentRoomInfo().playerCount == 4; }));
    EXPECT_EQ(d[0]->countNoOfPlayers(), 4);

    NetworkLogic& sender = *d[1];
    const int seat = sender.localPlayerNr;
    sender.playDice(seat, 6);
    sender.moveCookery(seat, 2);
    sender.playDice(seat, 3);
    for (NetworkLogic* logic : d) {
        if (logic == &sender) continue;
        ASSERT_TRUE(devices.until([&] { return logic->diceEvents.size() == 2 && logic->cookeryEvents.size() == 1; }));
        EXPECT_EQ(logic->diceEvents[0].value, 6);
        EXPECT_EQ(logic->diceEvents[1].value, 3);
        EXPECT_EQ(logic->diceEvents[0].sender, seat);
        EXPECT_EQ(logic->cookeryEvents[0].value, 2);
    }
    devices.frames(200);
    EXPECT_TRUE(sender.diceEvents.empty());
    EXPECT_TRUE(sender.cookeryEvents.empty());
}

TEST_F(NetworkLogicRedisTest, APropertySetBeforeAnEventIsSeenBeforeIt) {
    NetworkLogic& a = devices.add();
    NetworkLogic& b = devices.add();
    ASSERT_TRUE(devices.enterRoom(a, 2));
    ASSERT_TRUE(devices.enterRoom(b, 2));
    // Until a sees b's seat, b's missing flag cannot hold a back.
    ASSERT_TRUE(devices.allSee(2));
    for (int round = 0; round < 20; ++round) {
        const bool done = round % 2 == 0;
        a.setPlayerEvent_nextPlayerCompleted(a.localPlayerNr, done);
        // Our own write is visible to our own reads at once.
        EXPECT_EQ(a.checkAllPlayerEvent_nextPlayerCompleted(), false);
        a.playDice(a.localPlayerNr, 1 + round % 6);
        ASSERT_TRUE(devices.until([&] { return !b.diceEvents.empty(); }));
        const auto props = b.client().getCurrentRoom().properties;
        const std::string key = "P" + std::to_string(a.localPlayerNr) + "_isPlayerEvent_nextPlayerCompleted";
        EXPECT_EQ(readBool(props, key), done) << "round " << round;
        b.diceEvents.clear();
    }
}

TEST_F(NetworkLogicRedisTest, PlayerInformationReachesTheOtherDevice) {
    NetworkLogic& a = devices.add();
    NetworkLogic& b = devices.add();
    ASSERT_TRUE(devices.enterRoom(a, 2));
    ASSERT_TRUE(devices.enterRoom(b, 2));
    PlayerInfo info;
    info.playerName = "Asha";
    info.coin = 1200;
    info.LodoMultiplayerWin = 7;
    a.setPlayerInformation(info);
    EXPECT_TRUE(a.playerInfoChanged);
    ASSERT_TRUE(devices.until([&] { return b.playerInfoChanged; }));
    const std::vector<PlayerInfo> list = b.listAllPlayer();
    ASSERT_EQ(list.size(), 2u);
    const PlayerInfo& seen = list[0].playerNr == a.localPlayerNr ? list[0] : list[1];
    EXPECT_EQ(seen.playerName, "Asha");
    EXPECT_EQ(seen.coin, 1200);
    EXPECT_EQ(seen.LodoMultiplayerWin, 7);
    EXPECT_EQ(seen.userId, a.getUserId());
    EXPECT_EQ(seen.platform, "Android");
}

// A photo too large for the service is left out; the name and the counters still reach every
// device, the player's own included.
TEST_F(NetworkLogicRedisTest, AnOversizedPhotoNeverTakesTheProfileWithIt) {
    NetworkLogic& a = devices.add();
    NetworkLogic& b = devices.add();
    ASSERT_TRUE(devices.enterRoom(a, 2));
    ASSERT_TRUE(devices.enterRoom(b, 2));
    ASSERT_TRUE(devices.allSee(2));
    struct Case {
        size_t photoChars;
        bool photoKept;
    };
    for (const Case& c : {Case{100 * 1024, true}, Case{NetworkLogic::kMaxPublishedPhotoChars, true},
                          Case{NetworkLogic::kMaxPublishedPhotoChars + 1, false}, Case{300 * 1024, false},
                          Case{3 * 1024 * 1024, false}}) {
        SCOPED_TRACE("photo of " + std::to_string(c.photoChars));
        PlayerInfo info;
        info.playerName = "Asha " + std::to_string(c.photoChars);
        info.photo = std::string(c.photoChars, 'A');
        info.LodoMultiplayerWin = 7;
        b.playerInfoChanged = false;
        a.setPlayerInformation(info);
        ASSERT_TRUE(devices.until([&] { return b.playerInfoChanged; }));
        devices.frames(50);  // a refused write comes back to its writer a little later
        for (NetworkLogic* device : {&a, &b}) {
            for (const PlayerInfo& seen : device->listAllPlayer()) {
                if (seen.playerNr != a.localPlayerNr) continue;
                EXPECT_EQ(seen.playerName, info.playerName);
                EXPECT_EQ(seen.LodoMultiplayerWin, 7);
                if (c.photoKept) EXPECT_EQ(seen.photo.size(), c.photoChars);
                else EXPECT_NE(seen.photo.size(), c.photoChars);
            }
        }
    }
}

TEST_F(NetworkLogicRedisTest, ADeviceLostPastTheUnseenTimeRejoinsItsOwnSeat) {
    NetworkLogic& a = devices.add();
    NetworkLogic& b = devices.add();
    NetworkLogic& c = devices.add();
    ASSERT_TRUE(devices.enterRoom(a, 4));
    ASSERT_TRUE(devices.enterRoom(b, 4));
    ASSERT_TRUE(devices.enterRoom(c, 4));
    ASSERT_TRUE(devices.allSee(3));
    const int seat = b.localPlayerNr;
    auto* control = dynamic_cast<RedisClientControl*>(&b.client());
    ASSERT_NE(control, nullptr);
    control->dropConnectionForTests(2500);
    ASSERT_TRUE(devices.until([&] { return b.getState() == NetworkLogic::STATE_DISCONNECTED; }));
    ASSERT_TRUE(devices.until([&] { return a.isPlayerInActive(seat); }));
    EXPECT_FALSE(a.checkAllPlayerEvent_nextPlayerCompleted() && !a.isPlayerInActive(c.localPlayerNr));

    // The board's path: connect again, then rejoin the last room from STATE_CONNECTED.
    ASSERT_TRUE(devices.until([&] {
        if (b.getState() == NetworkLogic::STATE_DISCONNECTED) b.connect();
        if (b.getState() == NetworkLogic::STATE_CONNECTED) b.setLastInput(NetworkLogic::INPUT_REJOIN);
        return b.getState() == NetworkLogic::STATE_JOINED;
    }));
    EXPECT_EQ(b.localPlayerNr, seat);
    ASSERT_TRUE(devices.until([&] { return !a.isPlayerInActive(seat); }));
    a.playDice(a.localPlayerNr, 5);
    ASSERT_TRUE(devices.until([&] { return !b.diceEvents.empty(); }));
}

TEST_F(NetworkLogicRedisTest, AShortDropResumesWithNothingLost) {
    NetworkLogic& a = devices.add();
    NetworkLogic& b = devices.add();
    ASSERT_TRUE(devices.enterRoom(a, 2));
    ASSERT_TRUE(devices.enterRoom(b, 2));
    auto* control = dynamic_cast<RedisClientControl*>(&b.client());
    control->dropConnectionForTests(600);
    for (int i = 1; i <= 6; ++i) a.playDice(a.localPlayerNr, i);
    b.moveCookery(b.localPlayerNr, 3);  // raised during the drop: sent once it is over
    ASSERT_TRUE(devices.until([&] { return b.diceEvents.size() == 6 && a.cookeryEvents.size() == 1; }));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b.diceEvents[i].value, i + 1);
    EXPECT_EQ(b.getState(), NetworkLogic::STATE_JOINED);
    devices.frames(300);
    EXPECT_EQ(a.cookeryEvents.size(), 1u);  // exactly once, though the request may have been resent
}

TEST_F(NetworkLogicRedisTest, DisconnectGivesTheSeatUpAndForgetsTheRoom) {
    NetworkLogic& a = devices.add();
    NetworkLogic& b = devices.add();
    ASSERT_TRUE(devices.enterRoom(a, 2));
    ASSERT_TRUE(devices.enterRoom(b, 2));
    ASSERT_TRUE(devices.allSee(2));
    const int seat = b.localPlayerNr;
    // The quit question: leave keeping the seat, leave the lobby, disconnect, all in one frame.
    b.opLeaveRoom();
    b.opLeaveLobby();
    b.disconnect();
    EXPECT_TRUE(b.getLastJoinedRoom().empty());
    // The board stops updating right away: b's frames never run again, the leave still goes out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (a.getCurrentRoomInfo().playerCount != 1 && std::chrono::steady_clock::now() < end) {
        a.run();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(a.getCurrentRoomInfo().playerCount, 1);
    EXPECT_TRUE(a.isPlayerInActive(seat));
    ASSERT_TRUE(devices.until([&] { return b.getState() == NetworkLogic::STATE_DISCONNECTED; }));
}

// Devices that look for a room in the same frame, each falling back to a new room the way the
// waiting room does when its join fails: they fill as few rooms as the seats allow.
TEST_F(NetworkLogicRedisTest, DevicesLookingForARoomTogetherMeet) {
    ASSERT_TRUE(server.ready());
    struct Case {
        int seats, devices, rooms;
    };
    for (const Case& c : {Case{2, 2, 1}, Case{4, 4, 1}, Case{2, 3, 2}, Case{4, 2, 1}}) {
        SCOPED_TRACE("seats " + std::to_string(c.seats) + ", devices " + std::to_string(c.devices));
        Devices group(server.url());
        std::vector<NetworkLogic*> d;
        for (int i = 0; i < c.devices; ++i) d.push_back(&group.add());
        for (NetworkLogic* logic : d) logic->connect();
        ASSERT_TRUE(group.until([&] {
            for (NetworkLogic* logic : d)
                if (logic->getState() != NetworkLogic::STATE_CONNECTED) return false;
            return true;
        }));
        for (NetworkLogic* logic : d) logic->opJoinRandomRoom(c.seats);
        ASSERT_TRUE(group.until([&] {
            bool all = true;
            for (size_t i = 0; i < d.size(); ++i) {
                // Real devices name new rooms by their own clocks: never the same name.
                if (d[i]->getState() == NetworkLogic::STATE_JOIN_FAILED)
                    d[i]->opJoinOrCreateRoom("own-" + std::to_string(i), c.seats);
                all = all && d[i]->getState() == NetworkLogic::STATE_JOINED;
            }
            return all;
        }));
        std::set<std::string> rooms;
        for (NetworkLogic* logic : d) rooms.insert(logic->getLastJoinedRoom());
        EXPECT_EQ(static_cast<int>(rooms.size()), c.rooms);
        for (NetworkLogic* logic : d) logic->disconnect();
        group.frames(100);
    }
}

TEST_F(NetworkLogicRedisTest, AServerGoneDuringMatchmakingEndsDisconnected) {
    NetworkLogic& a = devices.add();
    a.connect();
    ASSERT_TRUE(devices.until([&] { return a.getState() == NetworkLogic::STATE_CONNECTED; }));
    server.stop();
    a.opJoinRandomRoom(2);
    ASSERT_TRUE(devices.until([&] { return a.getState() == NetworkLogic::STATE_DISCONNECTED; }));
}

TEST_F(NetworkLogicRedisTest, AFailedConnectEndsDisconnected) {
    Devices nowhere("unix:/nonexistent/ludo.sock");
    NetworkLogic& a = nowhere.add();
    a.run();
    // The worker may already have failed to connect by the time the state is read.
    const auto state = a.getState();
    EXPECT_TRUE(state == NetworkLogic::STATE_CONNECTING || state == NetworkLogic::STATE_DISCONNECTING ||
                state == NetworkLogic::STATE_DISCONNECTED)
        << state;
    ASSERT_TRUE(nowhere.until([&] { return a.getState() == NetworkLogic::STATE_DISCONNECTED; }));
}

}  // namespace
