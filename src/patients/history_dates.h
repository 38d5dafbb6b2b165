#pragma once
#include <string>

namespace kelvora {

// A local date and time as history records and texts use it.
struct LocalDate {
    int second = 0;
    int minute = 0;
    int hour = 12; // 1-12
    bool afternoon = false;
    int day = 1;   // 1-31
    int month = 0; // 0 = January
    int year = 1970;
};

// The local date and time of the program's clock, optionally advanced by some minutes.
LocalDate localDateNow(int minutesAhead = 0);

// "%s %2d, %d" with the month's name. Flags: bit 0 short month names, bit 1 the year modulo
// 100. A month outside 0-11 gives an empty name.
std::string dateText(int month, int day, int year, int flags);

} // namespace kelvora
