// The soak's judge on crafted logs: honest play passes; a fault every device shares (the wrong
// seat after a six, a third six) is caught on the witness by the rules; a device that starts a
// turn twice or skips one without a restore is caught against the witness.
#include "soak/judge/SoakJudge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/LudoBoard.h"

namespace {

using soakjudge::TurnStart;

// A board as the devices log it: every token in base but those given (seat, token, square).
struct Token {
    int seat, token, square;
};
std::string boardLine(int number, int act, int seat, const std::vector<Token>& out, int removedSeat = 0) {
    std::string text = "Online board turn " + std::to_string(number) + " act " + std::to_string(act) + " seat " +
                       std::to_string(seat) + ":";
    for (int s = 1; s <= 4; ++s) {
        text += s == 1 ? "" : " |";
        for (int k = 1; k <= 4; ++k) {
            int square = 0;
            for (const Token& t : out)
                if (t.seat == s && t.token == k) square = t.square;
            text += s == removedSeat ? " 0/-5" : " " + std::to_string(square) + "/0";
        }
    }
    return text;
}

std::vector<TurnStart> turns(const std::vector<std::string>& lines) {
    std::vector<TurnStart> out;
    for (const std::string& line : lines) {
        TurnStart t;
        EXPECT_TRUE(soakjudge::parseTurnLine("12:00:01 " + line, t)) << line;
        out.push_back(t);
    }
    return out;
}

int start(int seat) { return ludo::fourColourBoard().startSquare[seat]; }
int ahead(int seat, int squares) { return (start(seat) - 1 + squares) % 52 + 1; }

// Seat 1 rolls and cannot move; seat 2 throws a six and enters, moves three, and the turn passes.
const std::vector<std::string> kHonest = {
    boardLine(1, 0, 1, {}),
    boardLine(2, 1, 2, {}),
    boardLine(3, 2, 2, {{2, 1, start(2)}}),
    boardLine(4, 3, 3, {{2, 1, ahead(2, 3)}}),
    boardLine(5, 3, 4, {{2, 1, ahead(2, 3)}}, 3),  // seat 3 leaves before it rolls
};

TEST(SoakJudge, TheWitnessIsCheckedAgainstTheRules) {
    struct Case {
        const char* what;
        std::vector<std::string> log;
        size_t turn;  // where it breaks; 0: it holds
        const char* says;
    };
    const std::vector<Case> cases = {
        {"honest play", kHonest, 0, ""},
        {"the turn passes after a six", {kHonest[0], kHonest[1], kHonest[2], boardLine(4, 3, 3, {{2, 1, start(2)}, {2, 2, start(2)}})},
         3, "the rules give seat 2"},
        {"the next seat skipped", {kHonest[0], boardLine(2, 1, 3, {})}, 1, "the rules give seat 2"},
        {"a third six",
         {boardLine(1, 0, 2, {}), boardLine(2, 1, 2, {{2, 1, start(2)}}), boardLine(3, 2, 2, {{2, 1, ahead(2, 6)}}),
          boardLine(4, 3, 2, {{2, 1, ahead(2, 12)}})},
         3, "no roll of seat 2 leads to this board"},
        {"a token that moves two places at once", {kHonest[0], kHonest[1], kHonest[2], boardLine(4, 3, 3, {{2, 1, ahead(2, 9)}})},
         3, "no roll of seat 2"},
        {"an act skipped", {kHonest[0], boardLine(2, 2, 2, {})}, 1, "act 2 follows act 0"},
        {"a turn started again without a roll", {kHonest[0], boardLine(2, 0, 2, {})}, 1, "again without a roll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const soakjudge::Finding f = soakjudge::checkWitness(turns(c.log));
        EXPECT_EQ(f.found(), c.turn != 0) << f.what;
        if (c.turn == 0) continue;
        EXPECT_EQ(f.turn, c.turn);
        EXPECT_NE(f.what.find(c.says), std::string::npos) << f.what;
    }
}

TEST(SoakJudge, EveryDeviceStartsTheWitnessTurnsOnceEachInOrder) {
    const std::vector<TurnStart> witness = turns(kHonest);
    auto device = [&](const std::vector<size_t>& shown, size_t restoredAt = 0, size_t offlineAt = 0) {
        std::vector<TurnStart> out;
        for (size_t i = 0; i < shown.size(); ++i) {
            out.push_back(witness[shown[i]]);
            out.back().afterRestore = restoredAt != 0 && i == restoredAt;
            out.back().offline = offlineAt != 0 && i == offlineAt;
        }
        return out;
    };
    TurnStart other = witness[3];
    other.board = turns({boardLine(4, 3, 3, {{2, 1, ahead(2, 4)}})})[0].board;
    struct Case {
        const char* what;
        std::vector<TurnStart> mine;
        const char* says;  // empty: it holds
    };
    const std::vector<Case> cases = {
        {"every turn", device({0, 1, 2, 3, 4}), ""},
        {"a turn skipped over its restore", device({0, 1, 3, 4}, 2), ""},
        {"a turn shown while cut off is not judged", device({0, 1, 1, 2, 3}, 0, 2), ""},
        {"a turn shown while cut off is no skip", device({0, 1, 2, 3}, 0, 2), ""},
        {"a turn started twice", device({0, 1, 1, 2, 3}), "turn 2 of the witness started again"},
        {"a turn started twice after a restore", device({0, 1, 2, 1, 2}, 3), "started again"},
        {"a turn skipped without a restore", device({0, 1, 3, 4}), "turns 3 to 3 of the witness skipped"},
        {"another board", {witness[0], witness[1], witness[2], other}, "the witness's board"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const soakjudge::Finding f = soakjudge::checkDevice(witness, c.mine);
        EXPECT_EQ(f.found(), c.says[0] != '\0') << f.what;
        EXPECT_NE(f.what.find(c.says), std::string::npos) << f.what;
    }
}

}  // namespace
