// Time functions, the coin-video and spin countdowns and the daily-bonus day check.
// Countdowns are pairs of 64-bit millisecond values (a length and a wall-clock deadline) kept in
// globals and, as decimal text, in the settings store, so they keep running while the app is closed.
#include <cstdlib>

#include "shell/CalendarRules.h"
#include "shell/CommanBridge.h"
#include "shell/GameGlobals.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"

void CommanBridge::storeMillisText(const std::string& key, int64_t value) {
    auto& store = engine::SettingsStore::getInstance();
    store.setStringForKey(key, std::to_string(value));
    store.flush();
}

int64_t CommanBridge::readMillisText(const std::string& key) {
    const std::string text = engine::SettingsStore::getInstance().getStringForKey(key);
    return std::strtoll(text.c_str(), nullptr, 10);
}

// ---- Time and calendar -------------------------------------------------------------------------------

int64_t CommanBridge::getCurrentTime() { return engine::Clock::getInstance().nowMillis(); }
int64_t CommanBridge::getMilisecondToSecond(int64_t ms) { return ms / 1000; }
int64_t CommanBridge::getHoursToMilisecond(int hours) { return static_cast<int64_t>(hours) * kMillisPerHour; }
std::string CommanBridge::getSecondsToHoures(int64_t ms) { return formatMillisAsClock(ms); }
std::string CommanBridge::getSecondsToHoures_trim(int64_t seconds) { return formatSecondsAsClockTrim(seconds); }

int CommanBridge::getCurrentDate() {
    const engine::LocalDate d = engine::Clock::getInstance().localDate();
    return makeDateNumber(d.day, d.month, d.year);
}

std::string CommanBridge::getCurrentDateTime() {
    const engine::LocalDate d = engine::Clock::getInstance().localDate();
    return formatDateTime(d.year, d.month, d.day, d.hour, d.minute, d.second);
}

int CommanBridge::getDayDiffrent(int prevDate, int curDate) { return bonusDayDifference(prevDate, curDate); }

// ---- Coin-video countdown --------------------------------------------------------------------------------

void CommanBridge::startRewardAdTimer(int hours) {
    nextRewardAdSeconds = getHoursToMilisecond(hours);
    nextRewardAdTime = getCurrentTime() + nextRewardAdSeconds;
    storeMillisText("nextRewardAdSeconds", nextRewardAdSeconds);
    storeMillisText("nextRewardAdTime", nextRewardAdTime);
}

void CommanBridge::resumeRewardAdTimer() {
    nextRewardAdTime = getCurrentTime() + nextRewardAdSeconds;
    storeMillisText("nextRewardAdTime", nextRewardAdTime);
}

void CommanBridge::pauseRewardAdTimer() {
    // The same pause as the spin countdown's: the length becomes the time left.
    if (nextRewardAdSeconds == 0 || nextRewardAdTime == 0) return;
    const int64_t now = getCurrentTime();
    nextRewardAdSeconds = nextRewardAdTime - now;
    nextRewardAdTime = now + nextRewardAdSeconds;
    storeMillisText("nextRewardAdSeconds", nextRewardAdSeconds);
    storeMillisText("nextRewardAdTime", nextRewardAdTime);
}

void CommanBridge::stopRewardAdTimer() {
    nextRewardAdSeconds = 0;
    nextRewardAdTime = 0;
    storeMillisText("nextRewardAdSeconds", nextRewardAdSeconds);
    storeMillisText("nextRewardAdTime", nextRewardAdTime);
}

void CommanBridge::reduceRewardAdTimerHours(int hours) {
    // No lower bound: the caller stops the countdown once the deadline has passed.
    nextRewardAdSeconds -= getHoursToMilisecond(hours);
    nextRewardAdTime -= getHoursToMilisecond(hours);
    storeMillisText("nextRewardAdSeconds", nextRewardAdSeconds);
    storeMillisText("nextRewardAdTime", nextRewardAdTime);
}

// ---- Spin countdown -----------------------------------------------------------------------------------------

namespace {
// Both values of the spin countdown go into the store together; flushNow false leaves the flush to
// the caller, whose one flush then saves them with the change that needs them.
void storeSpinCountdown(bool flushNow) {
    auto& store = engine::SettingsStore::getInstance();
    store.setStringForKey("nextSpinSeconds", std::to_string(nextSpinSeconds));
    store.setStringForKey("nextSpinTime", std::to_string(nextSpinTime));
    if (flushNow) store.flush();
}
}  // namespace

void CommanBridge::startSpinTimer(int hours, bool flushNow) {
    isSpinTimerStart = true;
    nextSpinSeconds = getHoursToMilisecond(hours);
    nextSpinTime = getCurrentTime() + nextSpinSeconds;
    storeSpinCountdown(flushNow);
}

void CommanBridge::pauseSpinTimer() {
    if (!isSpinTimerStart) return;
    isSpinTimerStart = false;
    const int64_t now = getCurrentTime();
    nextSpinSeconds = nextSpinTime - now;      // the time left
    nextSpinTime = now + nextSpinSeconds;      // the deadline stays where it was
    storeSpinCountdown(true);
}

void CommanBridge::resumeSpinTimer() {
    isSpinTimerStart = true;
    nextSpinTime = getCurrentTime() + nextSpinSeconds;
    storeMillisText("nextSpinTime", nextSpinTime);
}

void CommanBridge::stopSpinTimer() {
    isSpinTimerStart = false;
    nextSpinSeconds = 0;
    nextSpinTime = 0;
    storeSpinCountdown(true);
}

void CommanBridge::addSpinTimerHours(int hours, bool flushNow) {
    isSpinTimerStart = true;
    nextSpinSeconds += getHoursToMilisecond(hours);
    nextSpinTime = getCurrentTime() + nextSpinSeconds;
    storeSpinCountdown(flushNow);
}

// ---- Daily bonus ------------------------------------------------------------------------------------------------

bool CommanBridge::isTimeToGetReward() {
    const int prev = GetIntUserDefault("Prv_Date");
    int cur = 0;
    if (prev >= 1) {
        cur = getCurrentDate();
        engine::log("prvDate : %d", prev);
        engine::log("curDate : %d", cur);
    }
    const RewardDayCheck check = checkRewardDay(prev, cur);
    if (check.resetStreak) SetIntUserDefault("Current_Reward_Day_Count", 0);
    return check.rewardDue;
}
