// Seats of an online room, worked out alike on every device from what every device sees: the
// room members' player numbers. Pure rules, no engine types.
//
// - Members keep their player number as their seat when it lies in 1..seats; a number outside
//   (a forged or stale record) is refused, never stored.
// - Robots take exactly the seats no member holds, so a member is never overwritten and every
//   device names the same robot seats.
// - Photo slots: the local seat draws in slot 0, the other seats in slots 1.. by seat number, so
//   no slot index passes the last slot whatever order the records come in.
#pragma once
#include <string>
#include <vector>

struct SeatAssignment {
    std::vector<int> memberSeats;  // ascending, each once
    std::vector<int> robotSeats;   // ascending: the seats of 1..seats no member holds
    std::vector<int> refused;      // member numbers outside 1..seats, or listed twice
    int highestMemberSeat = 0;     // 0 with no member
};

SeatAssignment assignSeats(const std::vector<int>& memberNumbers, int seats);

// The photo slot of `seat` (1..seats) seen from the device of `localSeat`; -1 for a seat outside
// 1..seats or a room of fewer than 1 seat.
int slotForSeat(int seat, int localSeat, int seats);

// Flags exist for countries 0..193; any other country shows the first flag.
constexpr int kFlagCount = 194;
std::string flagPicture(int country);

// What another device publishes is bounded before it is shown or kept: a name of well-formed
// UTF-8 of at most kPeerNameMaxCharacters characters (the profile editor's own limit, so no name
// typed there is ever cut), a photo text of at most kPeerPhotoMaxChars (a longer one is dropped,
// so the placeholder shows).
constexpr size_t kPeerNameMaxCharacters = 25;
constexpr size_t kPeerPhotoMaxChars = 700 * 1024;
std::string boundedPeerName(const std::string& name);
std::string boundedPeerPhoto(const std::string& photo);
