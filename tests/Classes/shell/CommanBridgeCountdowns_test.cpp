// Countdowns and the calendar as the home screen and the spin wheel drive them.
#include "Classes/support/ShellTestSupport.h"

using namespace shelltest;

namespace {

// Milliseconds in 64 bits, since the sums with the current time do not fit into an int.
constexpr int64_t kMinute = 60000, kHour = 3600000;

// The tests move the clock by hand. It has to stand still between a bridge call and the check
// after it, as the deadlines are compared for exact equality with now().
class CountdownTest : public ShellTest {
protected:
    CommanBridge* bridge() { return CommanBridge::getInstance(); }
    int64_t now() { return engine::Clock::getInstance().nowMillis(); }
    static void advance(int64_t ms) { engine::Clock::getInstance().advanceMillis(ms); }
};

// A countdown is a pair: the length left and the absolute deadline. Starting it sets both globals
// and stores both as text, 3 * 3600000 giving "10800000".
TEST_F(CountdownTest, RewardCountdownIsStoredAsDecimalMilliseconds) {
    bridge()->startRewardAdTimer(3);
    EXPECT_EQ(nextRewardAdSeconds, 3 * kHour);
    EXPECT_EQ(nextRewardAdTime, now() + 3 * kHour);
    EXPECT_EQ(store().getStringForKey("nextRewardAdSeconds"), "10800000");
    EXPECT_EQ(store().getStringForKey("nextRewardAdTime"), std::to_string(now() + 3 * kHour));

    bridge()->reduceRewardAdTimerHours(1);
    EXPECT_EQ(nextRewardAdSeconds, 2 * kHour);
    EXPECT_EQ(nextRewardAdTime, now() + 2 * kHour);
    // Two hours are left here, so taking three puts the deadline one hour behind now().
    bridge()->reduceRewardAdTimerHours(3);  // past the deadline: no lower bound
    EXPECT_LT(nextRewardAdTime, now());

    bridge()->stopRewardAdTimer();
    EXPECT_EQ(nextRewardAdSeconds, 0);
    EXPECT_EQ(store().getStringForKey("nextRewardAdTime"), "0");
}

// The time left comes from the global, which a test can set directly, and the new deadline is
// now() plus that value. The length was not changed by resuming, so its key stays absent.
TEST_F(CountdownTest, ResumeRewardCountdownStoresOnlyTheDeadline) {
    nextRewardAdSeconds = 90 * kMinute;
    bridge()->resumeRewardAdTimer();
    EXPECT_EQ(nextRewardAdTime, now() + 90 * kMinute);
    EXPECT_FALSE(store().hasKey("nextRewardAdSeconds"));
    EXPECT_EQ(store().getStringForKey("nextRewardAdTime"), std::to_string(now() + 90 * kMinute));
}

// Pausing freezes the 60 - 20 = 40 minutes left, and the five minutes that follow do not count
// against them. Adding an hour also restarts the countdown, so it ends 40 + 60 = 100 minutes from
// the current time.
TEST_F(CountdownTest, PausedSpinWithFortyMinutesLeftPlusAnHourEndsAnHourFortyLater) {
    bridge()->startSpinTimer(1);
    advance(20 * kMinute);
    bridge()->pauseSpinTimer();
    EXPECT_FALSE(isSpinTimerStart);
    EXPECT_EQ(nextSpinSeconds, 40 * kMinute);
    advance(5 * kMinute);  // time passes while the wheel is open
    bridge()->addSpinTimerHours(1);
    EXPECT_TRUE(isSpinTimerStart);
    EXPECT_EQ(nextSpinTime, now() + 100 * kMinute);
    EXPECT_EQ(store().getStringForKey("nextSpinTime"), std::to_string(now() + 100 * kMinute));
}

TEST_F(CountdownTest, SpinPauseOnlyWhileRunningAndResumeRestartsFromTheTimeLeft) {
    bridge()->pauseSpinTimer();  // nothing runs: nothing stored
    EXPECT_FALSE(store().hasKey("nextSpinSeconds"));

    bridge()->startSpinTimer(1);
    advance(15 * kMinute);
    bridge()->pauseSpinTimer();
    // 45 minutes are left. The ten minutes of pause push the deadline back: it now falls 15 + 10 +
    // 45 = 70 minutes after the start instead of 60.
    const int64_t left = nextSpinSeconds;
    advance(10 * kMinute);
    bridge()->resumeSpinTimer();
    EXPECT_TRUE(isSpinTimerStart);
    EXPECT_EQ(nextSpinTime, now() + left);

    bridge()->stopSpinTimer();
    EXPECT_FALSE(isSpinTimerStart);
    EXPECT_EQ(nextSpinSeconds, 0);
    EXPECT_EQ(nextSpinTime, 0);
    // Stopping writes a zero and does not remove the key.
    EXPECT_EQ(store().getStringForKey("nextSpinSeconds"), "0");
}

TEST_F(CountdownTest, CountdownsSurviveARestart) {
    bridge()->startSpinTimer(1);
    bridge()->startRewardAdTimer(3);
    // Copies are needed because the restart and the launch set the globals again. Deadlines are
    // absolute times, so they must come back unchanged.
    const int64_t spinDeadline = nextSpinTime, rewardDeadline = nextRewardAdTime;
    store().setBoolForKey("isGameLaunchFirstTime", true);
    // Everything has to be written out before the restart, as the second run knows only what the
    // store kept.
    store().flush();
    restartApp();
    GameApp::createApplication()->applicationDidFinishLaunching();
    EXPECT_EQ(nextSpinTime, spinDeadline);
    EXPECT_EQ(nextRewardAdTime, rewardDeadline);
    EXPECT_TRUE(isSpinTimerStart);
}

TEST_F(CountdownTest, CalendarFunctions) {
    engine::Clock::getInstance().useVirtual(1736078400000);  // 5 January 2025, 12:00 UTC
    EXPECT_EQ(bridge()->getCurrentDate(), 5012025);
    EXPECT_EQ(bridge()->getCurrentDateTime(), "Sun, 5 Jan 2025 12:0:0");
    EXPECT_EQ(bridge()->getCurrentTime(), 1736078400000);
    // Whole seconds only: the remaining 999 ms are dropped.
    EXPECT_EQ(bridge()->getMilisecondToSecond(1999), 1);
    EXPECT_EQ(bridge()->getSecondsToHoures(90000000), "25:00:00");
    EXPECT_EQ(bridge()->getHoursToMilisecond(1000), 3600000000);  // no 32-bit overflow
}

struct BonusCase {
    const char* what;
    int prevDate;  // stored "Prv_Date"; 0 = never taken
    bool due;
    bool streakReset;
};

// The check is more than a question: when the streak is broken it also writes 0 to the stored day
// count.
TEST_F(CountdownTest, DailyBonusCheckAgainstTheStoredDay) {
    // Today is 15 March 2024.
    const BonusCase cases[] = {
        {"never taken", 0, true, true},
        {"taken today", 15032024, false, false},
        {"taken yesterday", 14032024, true, false},
        {"taken three days ago", 12032024, true, true},
        {"taken last month, same day", 15022024, true, true},
        {"a date in the future", 16032024, false, false},
        {"last year", 15032023, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both keys are written anew for each case, since an earlier case may have reset the
        // count. Starting from 4 makes a reset to 0 distinguishable from a count left alone.
        store().setIntegerForKey("Prv_Date", c.prevDate);
        store().setIntegerForKey("Current_Reward_Day_Count", 4);
        EXPECT_EQ(bridge()->isTimeToGetReward(), c.due);
        EXPECT_EQ(store().getIntegerForKey("Current_Reward_Day_Count"), c.streakReset ? 0 : 4);
    }
}

// Reading takes the leading number and ignores what follows it, so "42xyz" gives 42. An empty text
// or one without a number gives 0, the same value a stopped countdown stores.
TEST_F(CountdownTest, MillisecondTextsParseLikeTheStoreWroteThem) {
    struct Case { const char* text; int64_t value; };
    for (const Case c : {Case{"1710504000000", 1710504000000}, Case{"", 0}, Case{"abc", 0},
                         Case{"42xyz", 42}, Case{"-3600000", -3600000}}) {
        store().setStringForKey("stamp", c.text);
        EXPECT_EQ(CommanBridge::readMillisText("stamp"), c.value) << c.text;
    }
    CommanBridge::storeMillisText("stamp", 9'000'000'000'000);
    EXPECT_EQ(store().getStringForKey("stamp"), "9000000000000");
}

}  // namespace
