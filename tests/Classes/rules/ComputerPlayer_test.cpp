/*
 * Checks which token the computer picks for a roll, by writing positions into a GameState and
 * calling chooseCookery with one bit mask for the colours it may capture and one for the tokens on
 * offer. The rules are tried in a fixed order, so several rows let two rules match and expect the
 * earlier one to win. The scripted random source shows whether a rule decided, since a draw
 * happens only when none matches.
 */
#include "rules/ComputerPlayer.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Serves draws from a queue the test fills. An empty queue fails the test but still returns min,
// so the caller gets a value in range and the run can go on.
struct ScriptedRandom : ludo::RandomSource {
    std::deque<int> values;
    int draws = 0;
    int nextInt(int min, int max) override {
        ++draws;
        EXPECT_FALSE(values.empty()) << "unscripted draw";
        if (values.empty()) return min;
        const int v = values.front();
        values.pop_front();
        EXPECT_GE(v, min);
        EXPECT_LE(v, max);
        return v;
    }
};

constexpr int kComputer = 3;
constexpr int kHuman = 1;
// Position of a token in its column or at home; the tag then holds the step, 1 to 5 in the column
// and 6 at home.
constexpr int kHome = -1;

struct Token {
    int position;
    int tag;
};

struct ChoiceCase {
    const char* what;
    int dice;
    Token computer[4];
    int human[4];
    int offered;  // tokens 1..4 as digits, e.g. 134
    int chosen;
};

// Turns the digits into the mask chooseCookery takes, bit k for token k: 134 sets bits 4, 3 and 1
// and gives 26.
int offeredBits(int digits) {
    int bits = 0;
    for (; digits > 0; digits /= 10) bits |= 1 << (digits % 10);
    return bits;
}

// In the row for a one with a human token in base, the column token's estimate is -1 + 1 = 0. That
// equals the human token's base position, so the capture rule takes token 2 before the home rule
// can pick token 3 on step 5.
const ChoiceCase kCases[] = {
    {"six, all in base, nothing on square 6: token 1 leaves base",
     6, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {0, 0, 0, 0}, 1234, 1},
    {"six, token 3 on 30 and a human token on 36: the capture",
     6, {{0, 0}, {0, 0}, {30, 0}, {0, 0}}, {36, 0, 0, 0}, 1234, 3},
    {"six, a human token on 6: the base token 'aims' there and enters without capturing",
     6, {{10, 0}, {0, 0}, {kHome, 6}, {kHome, 6}}, {0, 6, 0, 0}, 12, 2},
    {"a human token on a safe square d ahead still counts as a capture",
     4, {{5, 0}, {14, 0}, {0, 0}, {0, 0}}, {kHome, 18, kHome, kHome}, 12, 2},
    {"the estimate wraps from 52 to 1",
     4, {{20, 0}, {50, 0}, {0, 0}, {0, 0}}, {2, kHome, kHome, kHome}, 12, 2},
    {"a column token goes home exactly before a track token moves",
     3, {{12, 0}, {kHome, 3}, {0, 0}, {0, 0}}, {kHome, kHome, kHome, kHome}, 12, 2},
    {"a one with a human token in base: the column token 'aims' at 0 (capture rule first)",
     1, {{40, 0}, {kHome, 2}, {kHome, 5}, {0, 0}}, {0, 30, kHome, kHome}, 123, 2},
    {"the same without a human token in base: the exact home rule",
     1, {{40, 0}, {kHome, 2}, {kHome, 5}, {0, 0}}, {30, 30, kHome, kHome}, 123, 3},
    {"any column token before leaving base",
     6, {{0, 0}, {kHome, 1}, {0, 0}, {0, 0}}, {kHome, kHome, kHome, kHome}, 1234, 2},
    {"a human token in the column is never matched",
     6, {{kHome, 1}, {0, 0}, {0, 0}, {0, 0}}, {kHome, kHome, kHome, kHome}, 1234, 1},
};

TEST(ComputerPlayer, TheFiveRulesInOrder) {
    for (const ChoiceCase& c : kCases) {
        SCOPED_TRACE(c.what);
        ludo::GameState s;
        for (int k = 1; k <= 4; ++k) {
            s.cookery_current[kComputer][k] = c.computer[k - 1].position;
            s.cookery_tag[kComputer][k] = c.computer[k - 1].tag;
            s.cookery_current[kHuman][k] = c.human[k - 1];
        }
        ScriptedRandom random;
        EXPECT_EQ(computer::chooseCookery(s, kComputer, 1 << kHuman, c.dice, offeredBits(c.offered), random), c.chosen);
        EXPECT_EQ(random.draws, 0) << "a rule decided, nothing drawn";
    }
}

// Tokens 1 and 3 are offered, so the draws 2, 4 and 2 are thrown away and the fourth, 3, is taken.
// The queue is then empty, so the call with nothing offered would fail if it drew at all.
TEST(ComputerPlayer, WithNoRuleMatchingTokensAreDrawnUntilAMovableOneComesUp) {
    ludo::GameState s;
    s.cookery_current[kComputer][1] = 10;
    s.cookery_current[kComputer][3] = 20;
    for (int k = 1; k <= 4; ++k) s.cookery_current[kHuman][k] = kHome;
    ScriptedRandom random;
    random.values = {2, 4, 2, 3};
    EXPECT_EQ(computer::chooseCookery(s, kComputer, 1 << kHuman, 4, offeredBits(13), random), 3);
    EXPECT_EQ(random.draws, 4);
    EXPECT_EQ(computer::chooseCookery(s, kComputer, 1 << kHuman, 4, 0, random), 0) << "nothing offered";
}

TEST(ComputerPlayer, Estimates) {
    EXPECT_EQ(computer::estimatedLanding(0, 6), 6);
    EXPECT_EQ(computer::estimatedLanding(kHome, 1), 0);
    EXPECT_EQ(computer::estimatedLanding(kHome, 4), 3);
    EXPECT_EQ(computer::estimatedLanding(24, 3), 27) << "past the turn into the column after 25";
    EXPECT_EQ(computer::estimatedLanding(51, 3), 2);
    EXPECT_EQ(computer::estimatedLanding(64, 3, 65), 2) << "a longer track wraps later";
}

}  // namespace

namespace {

TEST(ComputerPlayer, TheCaptureRuleLooksOnlyAtTheColoursItIsGiven) {
    ludo::GameState s;
    for (int c = 1; c <= 4; ++c)
        for (int k = 1; k <= 4; ++k) s.cookery_current[c][k] = kHome;
    s.cookery_current[kComputer][1] = 10;
    s.cookery_current[kComputer][2] = 20;
    s.cookery_current[2][3] = 24;  // four ahead of token 2, a colour other than the human's
    ScriptedRandom random;
    random.values = {1};
    EXPECT_EQ(computer::chooseCookery(s, kComputer, 1 << kHuman, 4, offeredBits(12), random), 1)
        << "against the computer only the human's tokens count: no rule, the draw decides";
    // The queue is empty by now, so a capture has to decide: token 2 goes from 20 to 24, where
    // colour 2 stands.
    EXPECT_EQ(computer::chooseCookery(s, kComputer, computer::otherColours(4, kComputer), 4, offeredBits(12), random), 2)
        << "online every other seat counts";
    EXPECT_EQ(computer::otherColours(4, 3), (1 << 1) | (1 << 2) | (1 << 4));
}

}  // namespace
