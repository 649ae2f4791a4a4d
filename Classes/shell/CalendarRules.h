// Calendar arithmetic of the daily bonus and the countdown labels, as pure functions.
// Dates travel as the integer DDMMYYYY (day x 1000000 + month x 10000 + full year).
#pragma once
#include <cstdint>
#include <string>

constexpr int64_t kMillisPerHour = 3600000;

int makeDateNumber(int day, int month, int year);
int dateNumberDay(int date);
int dateNumberMonth(int date);
int dateNumberYear(int date);

// Days in `month` as the bonus check counts them: 30 for April, June, September and November,
// February 29 when `year` is a multiple of 4 (else 28), 31 for every other value.
int bonusMonthLength(int month, int year);

// The bonus check's day distance from `prevDate` to `curDate` (months count 30 days, years 365),
// or -1 when the current year, after borrowing, lies before the previous one.
int bonusDayDifference(int prevDate, int curDate);

struct RewardDayCheck {
    bool rewardDue = false;    // the daily bonus may be taken now
    bool resetStreak = false;  // the streak starts again ("Current_Reward_Day_Count" := 0)
};
// `prevDate` < 1 means the bonus was never taken.
RewardDayCheck checkRewardDay(int prevDate, int curDate);

// "HH:MM:SS" of a duration in milliseconds; hours are not wrapped at 24. A negative duration
// (a deadline that passed between two frames) reads as 00:00:00.
std::string formatMillisAsClock(int64_t millis);
// The same label from a count of seconds, without the hours field below one hour ("MM:SS").
std::string formatSecondsAsClockTrim(int64_t seconds);

// "Sun, 5 Jan 2025 13:4:5": English three-letter day and month names, plain numbers.
std::string formatDateTime(int year, int month, int day, int hour, int minute, int second);
