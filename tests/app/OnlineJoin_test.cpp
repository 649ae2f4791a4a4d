// The waiting room across devices: real `ludo --headless` processes against one redis-server,
// each from a fresh data folder through the home screen and the online setup screen by taps.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/OnlineDevices.h"

namespace {

using onlinetest::LudoDevice;
using onlinetest::OnlineDevices;
using onlinetest::findShown;

// Steps all devices until this one shows its waiting room with the room joined (the countdown).
bool joinedRoom(OnlineDevices& devices, LudoDevice& device) {
    return devices.stepUntil([&] { return findShown(device.look(), "JP_time_popup.png") != nullptr; }, 15);
}

// The seats the device's waiting room shows once its robots are placed, then the board it opens.
struct Outcome {
    std::map<int, std::string> seats;
    std::string board;
};

TEST(OnlineJoin, TwoSeatRoomFillsAndBothBoardsOpen) {
    OnlineDevices devices;
    ASSERT_TRUE(devices.serverReady());
    LudoDevice& a = devices.add(101);
    LudoDevice& b = devices.add(202);
    ASSERT_TRUE(a.running() && b.running());
    ASSERT_TRUE(a.reachHome() && b.reachHome());
    ASSERT_TRUE(a.openOnlineSetup(2) && b.openOnlineSetup(2));

    ASSERT_TRUE(a.tapOn("LV_Play.png"));
    ASSERT_TRUE(joinedRoom(devices, a)) << a.log();
    ASSERT_TRUE(b.tapOn("LV_Play.png"));
    std::map<int, std::string> seatsA, seatsB;
    ASSERT_TRUE(devices.stepUntil(
        [&] {
            if (seatsA.size() < 2) seatsA = onlinetest::waitingRoomSeats(a.dump());
            if (seatsB.size() < 2) seatsB = onlinetest::waitingRoomSeats(b.dump());
            return a.screen() == "PlayArea_Multiplayer" && b.screen() == "PlayArea_Multiplayer";
        },
        20))
        << a.screen() << " / " << b.screen() << "\n" << a.log() << b.log();
    // Both plates were members, on both devices: no robot in a room that filled.
    const std::map<int, std::string> two{{1, "member"}, {2, "member"}};
    EXPECT_EQ(seatsA, two);
    EXPECT_EQ(seatsB, two);
    EXPECT_EQ(a.logged("Add Robot To Room") + b.logged("Add Robot To Room"), 0u);
}

// Both players press Play in the same frame: they look for a room at the same moment and must
// still meet, not each get a room of their own with a robot.
TEST(OnlineJoin, TwoDevicesPressingPlayTogetherMeetInOneRoom) {
    OnlineDevices devices;
    ASSERT_TRUE(devices.serverReady());
    LudoDevice& a = devices.add(505);
    LudoDevice& b = devices.add(606);
    ASSERT_TRUE(a.reachHome() && b.reachHome());
    ASSERT_TRUE(a.openOnlineSetup(2) && b.openOnlineSetup(2));
    ASSERT_TRUE(a.tapOn("LV_Play.png") && b.tapOn("LV_Play.png"));
    std::map<int, std::string> seatsA, seatsB;
    ASSERT_TRUE(devices.stepUntil(
        [&] {
            if (seatsA.size() < 2) seatsA = onlinetest::waitingRoomSeats(a.dump());
            if (seatsB.size() < 2) seatsB = onlinetest::waitingRoomSeats(b.dump());
            return a.screen() == "PlayArea_Multiplayer" && b.screen() == "PlayArea_Multiplayer";
        },
        15))
        << a.screen() << " / " << b.screen() << "\n" << a.log() << b.log();
    const std::map<int, std::string> two{{1, "member"}, {2, "member"}};
    EXPECT_EQ(seatsA, two);
    EXPECT_EQ(seatsB, two);
    EXPECT_EQ(a.logged("Add Robot To Room") + b.logged("Add Robot To Room"), 0u);
}

TEST(OnlineJoin, FourSeatsWithTwoDevicesGetTheSameRobotSeatsOnBoth) {
    OnlineDevices devices;
    ASSERT_TRUE(devices.serverReady());
    LudoDevice& a = devices.add(303);
    LudoDevice& b = devices.add(404);
    ASSERT_TRUE(a.reachHome() && b.reachHome());
    ASSERT_TRUE(a.openOnlineSetup(4) && b.openOnlineSetup(4));
    ASSERT_TRUE(a.tapOn("LV_Play.png"));
    ASSERT_TRUE(joinedRoom(devices, a)) << a.log();
    ASSERT_TRUE(b.tapOn("LV_Play.png"));
    ASSERT_TRUE(joinedRoom(devices, b)) << b.log();

    // Up to 25 s after the join the first robot moment comes; the board 0.8 s after it.
    std::map<int, std::string> seatsA, seatsB;
    ASSERT_TRUE(devices.stepUntil(
        [&] {
            if (seatsA.size() < 4) seatsA = onlinetest::waitingRoomSeats(a.dump());
            if (seatsB.size() < 4) seatsB = onlinetest::waitingRoomSeats(b.dump());
            return a.screen() == "PlayArea_Multiplayer" && b.screen() == "PlayArea_Multiplayer";
        },
        35))
        << a.screen() << " / " << b.screen() << "\n" << a.log() << b.log();
    const std::map<int, std::string> expected{{1, "member"}, {2, "member"}, {3, "robot"}, {4, "robot"}};
    EXPECT_EQ(seatsA, expected);
    EXPECT_EQ(seatsB, expected);
    // One start event at most went out per device, and each made its robots once.
    for (LudoDevice* d : {&a, &b}) EXPECT_EQ(d->logged("Add Robot To Room"), 2u) << d->log();
}

}  // namespace
