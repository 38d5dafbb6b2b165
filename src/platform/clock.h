#pragma once
#include <functional>

namespace kelvora {

struct LocalTime {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0; // 0 = Sunday
};

// Local time of the process-wide clock: the system clock unless a test has set another.
LocalTime localNow();

// Replaces the clock (tests); an empty function restores the system clock.
void setClock(std::function<LocalTime()> clock);

// The operating system's local time, whatever clock is set.
LocalTime systemLocalTime();

} // namespace kelvora
