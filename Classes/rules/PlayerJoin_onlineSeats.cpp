/*
 * Works out who sits where in an online room from the members' numbers, which photo slot a seat
 * draws in, and how flag names and peer texts are bounded, with functions that share no state.
 */
#include "rules/PlayerJoin_onlineSeats.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Utf8.h"

SeatAssignment assignSeats(const std::vector<int>& memberNumbers, int seats) {
    SeatAssignment out;
    std::vector<bool> held(static_cast<size_t>(std::max(seats, 0)) + 1, false);
    for (int nr : memberNumbers) {
        // The range test must come first, since it guards the index into held. For 4 seats, {3, 3,
        // 7} keeps seat 3 and refuses 3 and 7.
        if (nr < 1 || nr > seats || held[static_cast<size_t>(nr)]) {
            out.refused.push_back(nr);
            continue;
        }
        held[static_cast<size_t>(nr)] = true;
    }
    for (int seat = 1; seat <= seats; ++seat) {
        if (held[static_cast<size_t>(seat)]) {
            out.memberSeats.push_back(seat);
            out.highestMemberSeat = seat;
        } else {
            out.robotSeats.push_back(seat);
        }
    }
    return out;
}

int slotForSeat(int seat, int localSeat, int seats) {
    if (seats < 1 || seat < 1 || seat > seats) return -1;
    if (seat == localSeat) return 0;
    // Seats below this one other than the local seat come first.
    const bool localBelow = localSeat >= 1 && localSeat < seat;
    const int slot = seat - (localBelow ? 1 : 0);
    // Without a valid localSeat nothing is subtracted, so the last seat would reach slot == seats
    // and gets -1.
    return slot < seats ? slot : -1;
}

std::string flagPicture(int country) {
    char name[32];
    std::snprintf(name, sizeof name, "MN_Flag_%d.png", country >= 0 && country < kFlagCount ? country : 0);
    return name;
}

std::string boundedPeerName(const std::string& name) {
    return engine::utf8Prefix(engine::utf8Sanitize(name), kPeerNameMaxCharacters);
}

std::string boundedPeerPhoto(const std::string& photo) { return photo.size() > kPeerPhotoMaxChars ? std::string() : photo; }
