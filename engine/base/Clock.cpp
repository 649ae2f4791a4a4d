/*
 * Tells the time from one of two sources: the system clock, or a stored millisecond count that
 * moves only when advanced. The advance calls do nothing until useVirtual has set that count.
 * Dates come from utcDate in virtual mode and from the C library's local time otherwise.
 */
#include "Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

Clock& Clock::getInstance() {
    static Clock clock;
    return clock;
}

int64_t Clock::nowMillis() const {
    if (virtual_) return virtualMillis_;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

LocalDate Clock::utcDate(int64_t millis) {
    // Civil-from-days (proleptic Gregorian), valid for any 64-bit day count we will see.
    int64_t secs = millis >= 0 ? millis / 1000 : (millis - 999) / 1000;
    // Both divisions round down, so times before 1970 work too: -1 ms gives second -1, day -1 and
    // rem 86399, which is 23:59:59 on 31 December 1969.
    int64_t days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
    int64_t rem = secs - days * 86400;
    // Counts from 1 March of year 0, which puts the leap day at the end of a counted year. Day 0
    // becomes 719468, then era 4, yoe 369, doy 306 and mp 10: 1 January 1970.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    LocalDate d;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    d.hour = static_cast<int>(rem / 3600);
    d.minute = static_cast<int>(rem / 60 % 60);
    d.second = static_cast<int>(rem % 60);
    return d;
}

LocalDate Clock::localDate() const {
    if (virtual_) return utcDate(virtualMillis_);
    const std::time_t t = static_cast<std::time_t>(nowMillis() / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalDate d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    return d;
}

void Clock::useVirtual(int64_t startMillis) {
    virtual_ = true;
    virtualMillis_ = startMillis;
    fraction_ = 0;
}

void Clock::useSystem() { virtual_ = false; }

void Clock::advanceMillis(int64_t ms) {
    if (virtual_ && ms > 0) virtualMillis_ += ms;
}

void Clock::advanceSeconds(double s) {
    // Written as !(s > 0) so that NaN is ignored as well.
    if (!virtual_ || !(s > 0)) return;
    const double total = s * 1000.0 + fraction_;
    const double whole = std::floor(total);
    // Carrying the remainder stops short frames from losing time: steps of 1/64 s (15.625 ms) add
    // 15, then 16 with 0.25 left over.
    fraction_ = total - whole;
    virtualMillis_ += static_cast<int64_t>(whole);
}

}  // namespace engine
