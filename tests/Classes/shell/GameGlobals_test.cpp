// The player-colour check every screen that reads or writes the colour choice applies.
#include "shell/GameGlobals.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// One row of colours with the verdict expected; the list counts from 0, while the checked
// functions count players from 1.
struct ColorCase {
    const char* what;
    std::vector<int> colors;  // colours of players 1..n
    bool valid;
};

TEST(PlayerColorsTest, SoundOnlyWhenEachIsOneToSixAndAllDiffer) {
    const ColorCase cases[] = {
        {"the defaults", {1, 2, 3, 4, 5, 6}, true},
        {"any order", {6, 3, 1, 2, 5, 4}, true},
        {"three players", {5, 1, 3}, true},
        {"zero (a missing key)", {0, 2, 3, 4, 5, 6}, false},
        {"seven", {1, 2, 3, 4, 5, 7}, false},
        {"negative", {1, -2, 3, 4, 5, 6}, false},
        {"huge", {1, 2, 3, 4, 5, 2147483647}, false},
        {"two alike", {1, 2, 3, 4, 5, 1}, false},
        {"two alike among three", {4, 4, 1}, false},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Slot 0 belongs to no player. Player d's colour goes to `colors[d]`, so {5, 1, 3} becomes
        // {0, 5, 1, 3, 0, ...} with a count of 3.
        int colors[10] = {};
        for (size_t i = 0; i < c.colors.size(); ++i) colors[i + 1] = c.colors[i];
        const int count = static_cast<int>(c.colors.size());
        // The plain check has to come first, because the next call rewrites a bad array and would
        // hide the original verdict.
        EXPECT_EQ(arePlayerColorsValid(colors, count), c.valid);
        EXPECT_EQ(checkPlayerSelectedColors(colors, count), c.valid);
        // A sound choice is left alone; a bad one is replaced as a whole by 1..count, not mended
        // in place: {4, 4, 1} becomes {1, 2, 3}.
        for (int d = 1; d <= count; ++d) EXPECT_EQ(colors[d], c.valid ? c.colors[d - 1] : d);
        EXPECT_TRUE(arePlayerColorsValid(colors, count));
    }
    int colors[10] = {0, 1, 2, 3, 4, 5, 6};
    // No players is refused although no colour is wrong; seven is refused too, since six colours
    // cannot all differ among seven players.
    EXPECT_FALSE(arePlayerColorsValid(colors, 0));
    EXPECT_FALSE(arePlayerColorsValid(colors, 7));
}

struct CoinGainCase {
    int coins, gain, after;
};

// The rows walk across each limit: from `INT_MAX` - 100, a gain of 99 stays one below, 100 lands
// on it and 101 is held there. A plain int sum would overflow, which C++ leaves undefined.
TEST(CoinGainTest, GainsStopAtTheLargestCountTheProfileHolds) {
    const CoinGainCase cases[] = {
        {500, 100, 600},
        {0, 0, 0},
        {INT_MAX - 100, 99, INT_MAX - 1},
        {INT_MAX - 100, 100, INT_MAX},
        {INT_MAX - 100, 101, INT_MAX},
        {INT_MAX, 1, INT_MAX},
        {INT_MAX, 0, INT_MAX},
        {2'140'000'000, 28'000'000, INT_MAX},  // the top online prize
        {2'000'000'000, 2'000'000'000, INT_MAX},
        // A negative gain stops at the smallest count the same way.
        {500, -100, 400},
        {INT_MIN + 100, -99, INT_MIN + 1},
        {INT_MIN + 100, -100, INT_MIN},
        {INT_MIN + 100, -101, INT_MIN},
        {INT_MIN, -1, INT_MIN},
        {-2'000'000'000, -2'000'000'000, INT_MIN},
    };
    for (const CoinGainCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " + " + std::to_string(c.gain));
        EXPECT_EQ(coinsAfterGain(c.coins, c.gain), c.after);
    }
}

}  // namespace
