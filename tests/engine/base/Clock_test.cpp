// The one clock: the virtual clock that headless runs step frame by frame, and the calendar date
// the daily bonus and countdowns read from it.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/base/Clock.h"

using namespace engine;

namespace {

// The clock is one object for the whole process, so a virtual time set in one test would still be
// running in the next. TearDown runs even after a failed assertion and puts the system clock back.
class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { clock().useSystem(); }
    static Clock& clock() { return Clock::getInstance(); }
};

TEST_F(ClockTest, SixtyFramesOfTheGameIntervalAreExactlyOneSecond) {
    // A frame is 16.666... ms: the remainder is carried, so a long session never drifts.
    clock().useVirtual(1000);
    // Dropping the fraction of each frame would add 60 * 16 = 960 ms and end at 1960. Carrying it
    // gives the full 1000.
    for (int i = 0; i < 60; ++i) clock().advanceSeconds(1.0f / 60);
    EXPECT_EQ(clock().nowMillis(), 2000);
    // An hour of frames makes a small loss visible: two thirds of a millisecond over 216000 frames
    // would be 144 seconds.
    for (int i = 0; i < 60 * 3600; ++i) clock().advanceSeconds(1.0 / 60);
    EXPECT_EQ(clock().nowMillis(), 2000 + 3600 * 1000);
    EXPECT_EQ(clock().nowSeconds(), 3602);
}

TEST_F(ClockTest, VirtualTimeMovesOnlyWhenAdvancedAndRestartsWhereAsked) {
    clock().useVirtual(5000);
    EXPECT_TRUE(clock().isVirtual());
    EXPECT_EQ(clock().nowMillis(), 5000);
    EXPECT_EQ(clock().nowMillis(), 5000);
    clock().advanceMillis(250);
    EXPECT_EQ(clock().nowMillis(), 5250);
    clock().advanceSeconds(0.0004);  // below a millisecond: kept for later, not lost
    clock().useVirtual(0);           // a new start also drops the carried remainder
    // 0.8 ms alone shows nothing yet. Had the earlier 0.4 ms survived the restart, the sum of 1.2
    // would already read 1.
    clock().advanceSeconds(0.0008);
    EXPECT_EQ(clock().nowMillis(), 0);
    clock().advanceSeconds(0.0004);
    EXPECT_EQ(clock().nowMillis(), 1);
}

TEST_F(ClockTest, AdvancingTheSystemClockDoesNothing) {
    clock().useSystem();
    const int64_t before = clock().nowMillis();
    clock().advanceMillis(86400000);
    clock().advanceSeconds(86400);
    EXPECT_LT(clock().nowMillis() - before, 86400000) << "the system clock was advanced by a day";
    EXPECT_GT(before, 1600000000000LL);  // the real time, not the virtual one
}

TEST_F(ClockTest, CalendarDatesOfKnownInstants) {
    struct Case {
        const char* what;
        int64_t millis;
        LocalDate date;
    };
    // The row at -1 needs division that rounds down: truncating would put it on day 0 with a
    // negative time of day. The 2100 row would come out as 29 February if every fourth year were a
    // leap year.
    const Case cases[] = {
        {"the epoch", 0, {1970, 1, 1, 0, 0, 0}},
        {"one millisecond before the epoch", -1, {1969, 12, 31, 23, 59, 59}},
        {"leap day of a year divisible by 400", 951782400000LL, {2000, 2, 29, 0, 0, 0}},
        {"the day after it", 951868800000LL, {2000, 3, 1, 0, 0, 0}},
        {"leap day of an ordinary leap year", 1709164800000LL, {2024, 2, 29, 0, 0, 0}},
        {"last millisecond of a year", 1767225599999LL, {2025, 12, 31, 23, 59, 59}},
        {"first instant of the next", 1767225600000LL, {2026, 1, 1, 0, 0, 0}},
        {"afternoon", 1767271545000LL, {2026, 1, 1, 12, 45, 45}},
        {"2100 is not a leap year", 4107542400000LL, {2100, 3, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LocalDate d = Clock::utcDate(c.millis);
        EXPECT_EQ(d.year, c.date.year);
        EXPECT_EQ(d.month, c.date.month);
        EXPECT_EQ(d.day, c.date.day);
        EXPECT_EQ(d.hour, c.date.hour);
        EXPECT_EQ(d.minute, c.date.minute);
        EXPECT_EQ(d.second, c.date.second);
    }
}

TEST_F(ClockTest, TheVirtualCalendarTurnsTheDayAtMidnightUtc) {
    clock().useVirtual(1767225600000LL - 1000);  // 2025-12-31 23:59:59 UTC
    EXPECT_EQ(clock().localDate().day, 31);
    // Crosses midnight by exactly one second, so day, month and year must all turn together.
    clock().advanceSeconds(1.0);
    const LocalDate d = clock().localDate();
    EXPECT_EQ(d.year, 2026);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 1);
}

}  // namespace

TEST_F(ClockTest, VirtualTimeNeverRunsBackwards) {
    clock().useVirtual(5000);
    clock().advanceMillis(-100);
    clock().advanceSeconds(-1.0);
    EXPECT_EQ(clock().nowMillis(), 5000);
}

