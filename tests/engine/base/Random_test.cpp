/*
 * Tests the shared random generator: repeatable seeded sequences, inclusive ranges, fairness, and
 * scripted values that are handed out before generated ones. Tests reach it through the fixture's
 * helpers or the engine's free functions, which draw from the same instance. Since seed and script
 * outlive a test, each test seeds what it depends on and the fixture clears the script.
 */
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "engine/base/Log.h"

namespace {

class RandomTest : public ::testing::Test {
protected:
    // An empty script drops values that an earlier test left unused; they would otherwise be
    // returned first.
    void SetUp() override { random().scriptInts({}); }
    void TearDown() override { random().scriptInts({}); }
    static engine::Random& random() { return engine::Random::getInstance(); }
    static std::vector<int> draws(int count, int min, int max) {
        std::vector<int> out;
        for (int i = 0; i < count; ++i) out.push_back(random().nextInt(min, max));
        return out;
    }
};

TEST_F(RandomTest, ASeedGivesTheSameDiceOnEveryPlatform) {
    // Pinned values: the generator and its range mapping are ours, not the standard library's
    // distributions, so a recorded game replays identically everywhere.
    const std::vector<int> kSeed42Dice = {1, 3, 5, 1, 6, 3, 5, 1, 5, 2, 2, 1};
    random().seed(42);
    EXPECT_EQ(draws(12, 1, 6), kSeed42Dice);
    // Seeding again restarts the sequence, even after 12 draws.
    random().seed(42);
    EXPECT_EQ(draws(12, 1, 6), kSeed42Dice);
    random().seed(43);
    EXPECT_NE(draws(12, 1, 6), kSeed42Dice);
    EXPECT_EQ(random().getSeed(), 43u);
}

TEST_F(RandomTest, BoundsAreInclusiveInEitherOrder) {
    random().seed(7);
    std::map<int, int> seen;
    for (int v : draws(6000, 1, 6)) ++seen[v];
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen.begin()->first, 1);
    EXPECT_EQ(seen.rbegin()->first, 6);
    // The bounds are passed high to low here and must still mean 5..10.
    for (int v : draws(200, 10, 5)) {
        EXPECT_GE(v, 5);
        EXPECT_LE(v, 10);
    }
    EXPECT_EQ(random().nextInt(3, 3), 3);
    for (int i = 0; i < 100; ++i) {
        // This range holds 2^32 values, one more than a 32-bit unsigned count can express, and
        // INT_MAX - INT_MIN overflows an int.
        const int v = random().nextInt(INT_MIN, INT_MAX);  // the widest range must not overflow
        (void)v;
        EXPECT_GE(random().nextInt(INT_MAX - 1, INT_MAX), INT_MAX - 1);
        EXPECT_LE(random().nextInt(INT_MIN, INT_MIN + 1), INT_MIN + 1);
    }
}

TEST_F(RandomTest, DiceAreFair) {
    random().seed(2024);
    const int rolls = 60000;
    std::map<int, int> counts;
    for (int v : draws(rolls, 1, 6)) ++counts[v];
    for (const auto& [face, count] : counts) {
        SCOPED_TRACE(face);
        // Each face is expected 10000 times, give or take 500. The standard deviation is about 91,
        // so a fair generator stays well inside, and the fixed seed makes the outcome repeatable.
        EXPECT_NEAR(count, rolls / 6, rolls / 6 * 0.05);
    }
}

TEST_F(RandomTest, RealsStayInTheirRange) {
    random().seed(5);
    for (int i = 0; i < 10000; ++i) {
        const float f = random().nextFloat(0.0f, 0.2f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 0.2f);
        const float unit = engine::rand_0_1();
        EXPECT_GE(unit, 0.0f);
        // The upper end is excluded here, while nextFloat above may return its upper bound.
        EXPECT_LT(unit, 1.0f);
    }
}

TEST_F(RandomTest, ScriptedValuesComeFirstAndLeaveTheGeneratorWhereItWas) {
    random().seed(99);
    const std::vector<int> unscripted = draws(3, 1, 6);

    random().seed(99);
    random().scriptInts({6, 6, 2});
    EXPECT_EQ(draws(3, 1, 6), (std::vector<int>{6, 6, 2}));
    EXPECT_EQ(random().scriptedRemaining(), 0u);
    // Had the script used up draws, these would be the fourth to sixth values of seed 99 instead
    // of the first three.
    EXPECT_EQ(draws(3, 1, 6), unscripted);  // the script did not consume generator draws
}

TEST_F(RandomTest, AScriptedValueOutsideTheRangeIsSkippedWithALogLine) {
    engine::LogCapture logs;
    random().scriptInts({9, 0, 4});
    // One call passes over 9 and 0 and returns the first value that fits.
    EXPECT_EQ(random().nextInt(1, 6), 4);
    EXPECT_TRUE(logs.contains("scripted value 9 is outside 1..6"));
    EXPECT_TRUE(logs.contains("scripted value 0 is outside 1..6"));

    random().scriptInts({5, 1});
    random().scriptInts({3});  // a new script replaces what was left
    EXPECT_EQ(engine::random(1, 6), 3);
    EXPECT_EQ(random().scriptedRemaining(), 0u);
}

}  // namespace
