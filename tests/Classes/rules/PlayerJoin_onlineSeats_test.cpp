// Seats of an online room: members at their numbers, robots on exactly the free seats, photo slots
// that never pass the last one, flags that exist, bounded peer names, and distinct user ids.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "online/NetworkLogic.h"
#include "rules/PlayerJoin_onlineSeats.h"

namespace {

TEST(PlayerJoinSeats, RobotsTakeExactlyTheSeatsNoMemberHolds) {
    struct Case {
        std::vector<int> members;
        int seats;
        std::vector<int> memberSeats, robotSeats, refused;
        int highest;
    };
    const Case cases[] = {
        {{1, 2}, 2, {1, 2}, {}, {}, 2},
        {{1}, 2, {1}, {2}, {}, 1},
        {{1, 2}, 4, {1, 2}, {3, 4}, {}, 2},
        // A member left before the start: the robot sits in the gap, never over seat 3.
        {{1, 3}, 4, {1, 3}, {2, 4}, {}, 3},
        {{3, 1}, 4, {1, 3}, {2, 4}, {}, 3},
        {{4}, 4, {4}, {1, 2, 3}, {}, 4},
        // Numbers past the seats, below 1 or listed twice hold no seat.
        {{1, 5, 12}, 4, {1}, {2, 3, 4}, {5, 12}, 1},
        {{0, -3, 2, 2}, 2, {2}, {1}, {0, -3, 2}, 2},
        {{}, 4, {}, {1, 2, 3, 4}, {}, 0},
        {{1}, 0, {}, {}, {1}, 0},
    };
    for (const Case& c : cases) {
        const SeatAssignment a = assignSeats(c.members, c.seats);
        SCOPED_TRACE(::testing::PrintToString(c.members) + " in " + std::to_string(c.seats));
        EXPECT_EQ(a.memberSeats, c.memberSeats);
        EXPECT_EQ(a.robotSeats, c.robotSeats);
        EXPECT_EQ(a.refused, c.refused);
        EXPECT_EQ(a.highestMemberSeat, c.highest);
    }
}

TEST(PlayerJoinSeats, TheLocalSeatDrawsOnTopAndTheOthersInSeatOrder) {
    struct Case { int local, seats; std::vector<int> slotOfSeat; };  // slot of seats 1..seats
    const Case cases[] = {
        {1, 2, {0, 1}}, {2, 2, {1, 0}},
        {1, 4, {0, 1, 2, 3}}, {3, 4, {1, 2, 0, 3}}, {4, 4, {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int> slots;
        for (int seat = 1; seat <= c.seats; ++seat) slots.push_back(slotForSeat(seat, c.local, c.seats));
        EXPECT_EQ(slots, c.slotOfSeat) << "local " << c.local << " of " << c.seats;
    }
    for (int seat : {0, 5, 9, -1, INT_MAX}) EXPECT_EQ(slotForSeat(seat, 1, 4), -1) << seat;
    // Not yet seated: no seat may land past the last slot.
    for (int seat = 1; seat <= 4; ++seat) EXPECT_LT(slotForSeat(seat, 0, 4), 4);
}

TEST(PlayerJoinSeats, EveryCountryShowsAFlagThatExists) {
    struct Case { int country; const char* flag; };
    const Case cases[] = {{0, "MN_Flag_0.png"}, {57, "MN_Flag_57.png"}, {193, "MN_Flag_193.png"},
                          {194, "MN_Flag_0.png"}, {-1, "MN_Flag_0.png"}, {INT_MIN, "MN_Flag_0.png"}, {INT_MAX, "MN_Flag_0.png"}};
    for (const Case& c : cases) EXPECT_EQ(flagPicture(c.country), c.flag) << c.country;
}

TEST(PlayerJoinSeats, PeerNamesAndPhotosAreBounded) {
    EXPECT_EQ(boundedPeerName("Ann"), "Ann");
    EXPECT_EQ(boundedPeerName(std::string(500, 'x')), std::string(kPeerNameMaxCharacters, 'x'));
    // Cut by characters, never inside one; malformed bytes go.
    const std::string zoe = "Zo\xC3\xAB";
    std::string many;
    for (int i = 0; i < 10; ++i) many += zoe;
    // 25 characters: eight whole names and the "Z" of the ninth.
    EXPECT_EQ(boundedPeerName(many), many.substr(0, 8 * zoe.size() + 1));
    EXPECT_EQ(boundedPeerName("A\xFF\xC3" "B"), "AB");
    EXPECT_EQ(boundedPeerPhoto("aGk="), "aGk=");
    EXPECT_EQ(boundedPeerPhoto(std::string(kPeerPhotoMaxChars + 1, 'A')), "");
}

TEST(PlayerJoinSeats, UserIdsStaySigned32BitTextButDifferPerProcess) {
    const int64_t sameMillisecond = 1798000000123;
    std::set<std::string> ids;
    for (uint32_t pid : {100u, 101u, 4242u, 65535u})
        for (uint32_t draw : {0u, 7u, 0xFFFFFFFFu}) {
            const std::string id = mixedUserIdText(sameMillisecond, pid, draw);
            const long long value = std::stoll(id);
            EXPECT_GE(value, INT32_MIN) << id;
            EXPECT_LE(value, INT32_MAX) << id;
            EXPECT_EQ(std::to_string(value), id);
            ids.insert(id);
        }
    EXPECT_EQ(ids.size(), 12u);
}

}  // namespace
