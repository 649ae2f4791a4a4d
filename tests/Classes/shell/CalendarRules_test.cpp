/*
 * Checks the day arithmetic behind the daily bonus and the texts for countdowns and dates. Dates
 * travel as one packed integer, which is split again to find the gap between the stored day and
 * today; that gap decides whether a reward is due and whether the streak starts over. The
 * functions take the date or duration as arguments, so no clock has to be set.
 */
#include "shell/CalendarRules.h"

#include <gtest/gtest.h>

namespace {

// The day counts millions, the month ten thousands: 5 * 1000000 + 1 * 10000 + 2025 = 5012025. Days
// below ten give a shorter number, and packed dates cannot be compared by size to see which is
// earlier.
TEST(CalendarRules, DateNumberIsDayMonthFullYear) {
    EXPECT_EQ(makeDateNumber(5, 1, 2025), 5012025);
    EXPECT_EQ(makeDateNumber(15, 3, 2024), 15032024);
    EXPECT_EQ(dateNumberDay(31122023), 31);
    EXPECT_EQ(dateNumberMonth(31122023), 12);
    EXPECT_EQ(dateNumberYear(31122023), 2023);
}

struct DayCase {
    const char* what;
    int prev, cur;
    bool due, reset;
};

// A gap of exactly one day is due and keeps the streak, a longer one is due and resets it, and the
// same or an earlier day gives neither. The month and year ends are here because the packed
// numbers jump there.
const DayCase kDayCases[] = {
    {"never taken", 0, 15032024, true, true},
    {"negative stored day counts as never", -5, 15032024, true, true},
    {"same day", 15032024, 15032024, false, false},
    {"next day keeps the streak", 15032024, 16032024, true, false},
    {"three days later resets", 15032024, 18032024, true, true},
    {"31 Jan to 1 Feb 2024", 31012024, 1022024, true, false},
    {"29 Feb to 1 Mar 2024 (leap year)", 29022024, 1032024, true, false},
    {"28 Feb to 1 Mar 2023", 28022023, 1032023, true, false},
    {"28 Feb to 1 Mar 2024 is two days", 28022024, 1032024, true, true},
    {"31 Dec 2023 to 1 Jan 2024", 31122023, 1012024, true, false},
    {"31 Jan to 1 Mar 2024 is a month", 31012024, 1032024, true, true},
    {"30 Apr to 1 May", 30042024, 1052024, true, false},
    {"clock turned back a day", 16032024, 15032024, false, false},
    {"previous year later than now", 15032025, 15032024, false, false},
};

TEST(CalendarRules, DailyBonusDayCheck) {
    for (const auto& c : kDayCases) {
        SCOPED_TRACE(c.what);
        const RewardDayCheck r = checkRewardDay(c.prev, c.cur);
        EXPECT_EQ(r.rewardDue, c.due);
        EXPECT_EQ(r.resetStreak, c.reset);
    }
}

// The stored day comes first and today second; a swap would turn a long absence into -1.
TEST(CalendarRules, DayDifferenceIsMinusOneForAnEarlierYear) {
    EXPECT_EQ(bonusDayDifference(1012025, 1012024), -1);
    EXPECT_EQ(bonusDayDifference(31012024, 1032024), 31);
    EXPECT_EQ(bonusDayDifference(1012024, 1012025), 365);
}

TEST(CalendarRules, MonthLengthsOfTheBorrow) {
    // Entry 0 only fills the place before January, so that the month is the index. Month 13 is
    // accepted and has 31 days, like the January after December.
    const int expected[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31};
    for (int m = 1; m <= 13; ++m) EXPECT_EQ(bonusMonthLength(m, 2023), expected[m]) << m;
    EXPECT_EQ(bonusMonthLength(2, 2024), 29);
    EXPECT_EQ(bonusMonthLength(2, 1900), 29);  // the check's own leap rule: every fourth year
}

struct ClockCase {
    int64_t millis;
    const char* text;
};

// Part seconds are cut off, negative times show as zero, and hours do not wrap at 24: 90000000 /
// 3600000 = 25.
TEST(CalendarRules, CountdownLabel) {
    const ClockCase cases[] = {
        {0, "00:00:00"},
        {999, "00:00:00"},
        {3599999, "00:59:59"},
        {3600000, "01:00:00"},
        {90000000, "25:00:00"},
        {100 * kMillisPerHour + 61000, "100:01:01"},
        {-1500, "00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatMillisAsClock(c.millis), c.text) << c.millis;
}

TEST(CalendarRules, TrimmedLabelDropsHoursBelowOneHour) {
    EXPECT_EQ(formatSecondsAsClockTrim(59), "00:59");
    EXPECT_EQ(formatSecondsAsClockTrim(3599), "59:59");
    EXPECT_EQ(formatSecondsAsClockTrim(3600), "01:00:00");
}

// The weekday is worked out from the date, and the clock fields carry no leading zeros.
TEST(CalendarRules, DateTimeText) {
    EXPECT_EQ(formatDateTime(2025, 1, 5, 13, 4, 5), "Sun, 5 Jan 2025 13:4:5");
    EXPECT_EQ(formatDateTime(2024, 2, 29, 0, 0, 0), "Thu, 29 Feb 2024 0:0:0");
}

}  // namespace
