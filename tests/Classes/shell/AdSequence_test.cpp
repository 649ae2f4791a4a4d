/*
 * Table-driven checks of the pure functions behind the choice and layout of ads: stored names
 * become network ids, a sequence of names is walked with an index the caller owns, and the time
 * since a reference decides whether a full ad may show. The banner's scale and the reading of a
 * leading number complete the set. Nothing is shared between the tests, so each can run alone and
 * in any order.
 */
#include "shell/AdSequence.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

TEST(AdSequence, NetworkNamesMatchExactly) {
    const struct {
        const char* text;
        AdNetworkId id;
    } cases[] = {
        {"ADMOB", AdNetworkId::AdMob},    {"APPLOVIN", AdNetworkId::AppLovin}, {"STARTAPP", AdNetworkId::StartApp},
        {"UNITY", AdNetworkId::Unity},    {"KIDOZ", AdNetworkId::Kidoz},       {"FACEBOOK", AdNetworkId::Facebook},
        {"admob", AdNetworkId::None},     {"ADMOB ", AdNetworkId::None},       {"ADMO", AdNetworkId::None},
        {"", AdNetworkId::None},          {"ad_name Not Set", AdNetworkId::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(adNetworkFromName(c.text), c.id) << c.text;
        // None is left out of the way back, because several texts lead to it and no single name
        // could be expected.
        if (c.id != AdNetworkId::None) {
            EXPECT_STREQ(adNetworkName(c.id), c.text);
        }
    }
}

TEST(AdSequence, DefaultOrders) {
    EXPECT_EQ(defaultIntertialAdSequence(), (std::vector<std::string>{"ADMOB", "FACEBOOK", "UNITY", "APPLOVIN"}));
    EXPECT_EQ(defaultRewardAdSequence(), (std::vector<std::string>{"ADMOB", "FACEBOOK", "UNITY", "APPLOVIN"}));
    EXPECT_EQ(defaultBannerAdSequence(), (std::vector<std::string>{"ADMOB", "FACEBOOK", "APPLOVIN"}));
}

// Elapsed time is counted from the reference and the limit is inclusive: at 125 s, 25 s have
// passed and the ad may show. With zero spacing, 99 s still fails because the elapsed time is -1.
TEST(AdSequence, SpacingAfterLaunchPause) {
    // The launch puts the reference 100 s ahead, so with 25 s spacing 124 s is too early.
    const int64_t launch = 1000;
    const struct {
        int64_t secondsAfterLaunch;
        int counter;
        bool over;
    } cases[] = {
        {124, 25, false}, {125, 25, true}, {300, 25, true}, {99, 0, false}, {100, 0, true}, {100, -1, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isFullAdSpacingOver(launch + c.secondsAfterLaunch, launch + 100, c.counter), c.over)
            << c.secondsAfterLaunch << " s, spacing " << c.counter;
    }
}

// The index is left one past the entry that was returned. UNITY at 0 leaves 1; the next call skips
// "bogus" and the empty name, finds ADMOB at 3 and leaves 4, the size of the list.
TEST(AdSequence, WalkPassesOverUnknownNamesAndStopsAtTheEnd) {
    const std::vector<std::string> sequence = {"UNITY", "bogus", "", "ADMOB"};
    uint64_t index = 0;
    EXPECT_EQ(nextAdNetwork(sequence, index), AdNetworkId::Unity);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(nextAdNetwork(sequence, index), AdNetworkId::AdMob);
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(nextAdNetwork(sequence, index), AdNetworkId::None);
    EXPECT_EQ(index, 4u);

    uint64_t empty = 0;
    EXPECT_EQ(nextAdNetwork({}, empty), AdNetworkId::None);
    // An index beyond the end is pulled back to the size, 9 becoming 4, instead of being used to
    // read the list.
    uint64_t past = 9;
    EXPECT_EQ(nextAdNetwork(sequence, past), AdNetworkId::None);
    EXPECT_EQ(past, 4u);
}

// The ratio is one minus height over screen, so 100 of 1920 gives 0.9479, and it never falls below
// 0.5: a banner of 1920 would give 0 but yields 0.5.
TEST(AdSequence, BannerRatio) {
    const struct {
        float height, screen;
        bool usable;
        float ratio;
    } cases[] = {
        {100, 1920, true, 0.9479167f}, {0, 1920, true, 1.0f},       {960, 1920, true, 0.5f},
        {1920, 1920, true, 0.5f},      {5000, 1920, true, 0.5f},    {-1, 1920, false, 0},
        {100, 0, false, 0},            {NAN, 1920, false, 0},       {INFINITY, 1920, false, 0},
    };
    for (const auto& c : cases) {
        // -7 lies outside the possible results, which shows that a refused call leaves the output
        // untouched.
        float ratio = -7;
        EXPECT_EQ(bannerScaleRatio(c.height, c.screen, ratio), c.usable) << c.height << " / " << c.screen;
        if (c.usable) {
            EXPECT_NEAR(ratio, c.ratio, 1e-5) << c.height << " / " << c.screen;
        } else {
            EXPECT_EQ(ratio, -7);
        }
    }
}

TEST(AdSequence, LeadingDecimal) {
    const struct {
        const char* text;
        int value;
        bool found;
    } cases[] = {
        {"40", 40, true},  {"  40s", 40, true}, {"-1", -1, true}, {"0", 0, true},
        {"abc", 0, false}, {"", 0, false},      {"+7", 7, true},  {"99999999999999", INT_MAX, true},
        {"-", 0, false},   {"-99999999999999", INT_MIN, true},
    };
    for (const auto& c : cases) {
        // Starting from the opposite answer proves that the function writes the flag on success
        // and on failure alike.
        bool found = !c.found;
        EXPECT_EQ(leadingDecimal(c.text, &found), c.value) << c.text;
        EXPECT_EQ(found, c.found) << c.text;
    }
}
