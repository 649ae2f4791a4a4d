// One clock for the whole game: wall-clock milliseconds and the local calendar.
// The window backend follows the system clock; headless runs and tests switch it to a virtual
// clock that only moves when advanced: the headless frame loop advances it by each frame's time.
#pragma once
#include <cstdint>

namespace engine {

struct LocalDate {
    int year = 1970;   // full year
    int month = 1;     // 1..12
    int day = 1;       // 1..31
    int hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    static Clock& getInstance();

    int64_t nowMillis() const;
    int64_t nowSeconds() const { return nowMillis() / 1000; }
    // The local calendar date of nowMillis() (UTC offset of the machine for the system clock,
    // UTC for the virtual clock so tests are the same everywhere).
    LocalDate localDate() const;

    // Virtual mode: time starts at `startMillis` and moves only through advance().
    void useVirtual(int64_t startMillis);
    void useSystem();
    bool isVirtual() const { return virtual_; }
    // Time never runs backwards: negative amounts are ignored.
    void advanceMillis(int64_t ms);
    void advanceSeconds(double s);

    // Converts milliseconds since the epoch to a calendar date in UTC (exposed for tests).
    static LocalDate utcDate(int64_t millis);

private:
    bool virtual_ = false;
    int64_t virtualMillis_ = 0;
    double fraction_ = 0;  // sub-millisecond remainder of advanceSeconds
};

}  // namespace engine
