/*
 * Packs calendar dates into single integers, measures the distance between two of them for the
 * daily bonus, and formats durations and dates as text. The bonus path runs from checkRewardDay
 * through bonusDayDifference, which unpacks both dates and subtracts them field by field with
 * borrowing. The weekday in formatDateTime comes from a separate, exact day count, so the bonus's
 * simplified calendar does not affect it.
 */
#include "shell/CalendarRules.h"

#include <cstdio>

// 5 January 2025 becomes 5012025. The day leads, so these integers do not sort by time: 1 February
// 2025 (1022025) is smaller than 31 January 2025 (31012025). Compare them through
// bonusDayDifference. The fields are not range-checked.
int makeDateNumber(int day, int month, int year) { return day * 1000000 + month * 10000 + year; }
int dateNumberDay(int date) { return date / 1000000; }
int dateNumberMonth(int date) { return (date / 10000) % 100; }
int dateNumberYear(int date) { return date % 10000; }

int bonusMonthLength(int month, int year) {
    switch (month) {
        case 4: case 6: case 9: case 11: return 30;
        case 2: return year % 4 == 0 ? 29 : 28;
        default: return 31;
    }
}

int bonusDayDifference(int prevDate, int curDate) {
    const int prevDay = dateNumberDay(prevDate), prevMonth = dateNumberMonth(prevDate),
              prevYear = dateNumberYear(prevDate);
    int curDay = dateNumberDay(curDate), curMonth = dateNumberMonth(curDate),
        curYear = dateNumberYear(curDate);
    // Borrow the previous date's month length, as on paper.
    if (prevDay > curDay) {
        // From 31 January to 1 February 2025 the day becomes 1 + 31 = 32 and the month drops to 1,
        // leaving a distance of 1.
        curDay += bonusMonthLength(prevMonth, prevYear);
        curMonth -= 1;
    }
    // Must follow the day borrow, which can lower the month to 0. From 31 December 2024 to 1
    // January 2025, month 0 becomes 12 of 2024 and the distance is again 1.
    if (curMonth < prevMonth) {
        curYear -= 1;
        curMonth += 12;
    }
    // Testing the year is enough because earlier days and months have already borrowed from it:
    // going from 5 back to 4 January 2025 ends in 2024.
    if (curYear < prevYear) return -1;
    return (curDay - prevDay) + (curMonth - prevMonth) * 30 + (curYear - prevYear) * 365;
}

RewardDayCheck checkRewardDay(int prevDate, int curDate) {
    // Tested before any arithmetic, so `curDate` is not read here and isTimeToGetReward may pass 0
    // for it.
    if (prevDate < 1) return {true, true};
    const int diff = bonusDayDifference(prevDate, curDate);
    if (diff <= 0) return {false, false};  // taken today, or the clock went back
    if (diff == 1) return {true, false};   // the next day: the streak goes on
    return {true, true};                   // a day was missed
}

std::string formatMillisAsClock(int64_t millis) {
    if (millis < 0) millis = 0;
    const long long hours = millis / kMillisPerHour;
    // 3661000 ms is 3661 s: 3661 % 3600 leaves 61, so one minute, and the label reads 01:01:01.
    // Fractions of a second are dropped.
    const long long minutes = ((millis / 1000) % 3600) / 60;
    const long long seconds = (millis / 1000) % 60;
    char text[64];
    std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld", hours, minutes, seconds);
    return text;
}

std::string formatSecondsAsClockTrim(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const long long hours = seconds / 3600, minutes = (seconds % 3600) / 60, secs = seconds % 60;
    char text[64];
    // 3599 reads "59:59" and 3600 reads "01:00:00".
    if (hours > 0) {
        std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld", hours, minutes, secs);
    } else {
        std::snprintf(text, sizeof text, "%.2lld:%.2lld", minutes, secs);
    }
    return text;
}

namespace {
// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
long long daysFromCivil(int year, int month, int day) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps the month formula below regular.
    year -= month <= 2;
    // Division truncates toward zero, so the 399 is taken off to make negative years round down to
    // their era.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * static_cast<unsigned>(month + (month > 2 ? -3 : 9)) + 2) / 5 +
                         static_cast<unsigned>(day) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}
}  // namespace

std::string formatDateTime(int year, int month, int day, int hour, int minute, int second) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const long long days = daysFromCivil(year, month, day);
    // Adding 7 keeps the remainder positive for days before 1970. 5 January 2025 is day 20093,
    // remainder 3, and (3 + 7 + 4) % 7 = 0 is "Sun".
    const int weekday = static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    const char* monthName = month >= 1 && month <= 12 ? kMonths[month - 1] : "???";
    char text[96];
    std::snprintf(text, sizeof text, "%s, %d %s %d %d:%d:%d", kDays[weekday], day, monthName, year,
                  hour, minute, second);
    return text;
}
