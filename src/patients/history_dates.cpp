/*
 * Computes local dates from the program's clock using day counts from 1970-01-01. localDateNow
 * turns the clock's fields into seconds, adds the requested minutes, then splits the total back
 * into a calendar date and a 12-hour time. Minutes carried past midnight therefore roll the day,
 * month and year. dateText formats a 0-based month, a day and a year for display.
 */
#include "patients/history_dates.h"

#include <cstdio>

#include "platform/clock.h"

namespace kelvora {
namespace {

long long floorDiv(long long a, long long b) {
    // Rounds towards minus infinity: floorDiv(-1, 12) is -1, where -1 / 12 is 0.
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Days from 1970-01-01 to a date of the Gregorian calendar (month 1..12; a day beyond its month
// counts on into the next ones).
long long daysFromCivil(long long year, long long month, long long day) {
    // Years are counted from March, so the leap day is the last day of the year and January and
    // February belong to the previous year.
    year -= month <= 2;
    const long long era = floorDiv(year, 400);
    const long long yearOfEra = year - era * 400;
    // March 1 gives (153*0+2)/5 + 0 = 0, and January 1 gives (153*10+2)/5 = 306.
    const long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era holds 146097 days. For 1970-01-01 the year becomes 1969, era 4, year of era 369, day
    // of era 135080, and 4*146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    long long year;
    int month; // 1..12
    int day;
};

CivilDate civilFromDays(long long days) {
    days += 719468;
    const long long era = floorDiv(days, 146097);
    const long long dayOfEra = days - era * 146097;
    // The subtracted and added terms remove the leap days at the 4, 100 and 400-year points before
    // dividing by 365.
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shifted = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    const int month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    // January and February close a March-based year, so they take the next calendar year. Day 0
    // traces to year of era 369 plus 1600 plus 1, which is 1970, month 1, day 1.
    return {yearOfEra + era * 400 + (month <= 2), month, day};
}

} // namespace

LocalDate localDateNow(int minutesAhead) {
    const LocalTime now = localNow();
    // Normalised as a plain calendar time: no time zone may move the date.
    const long long monthIndex = now.month - 1;
    const long long yearCarry = floorDiv(monthIndex, 12);
    const long long days = daysFromCivil(now.year + yearCarry, monthIndex - yearCarry * 12 + 1, now.day);
    // minutesAhead may be negative. floorDiv below then moves to the previous day instead of
    // giving a negative time of day.
    const long long seconds =
        days * 86400 + now.hour * 3600LL + (now.minute + 0LL + minutesAhead) * 60 + now.second;
    const long long day = floorDiv(seconds, 86400);
    const long long inDay = seconds - day * 86400;
    const CivilDate date = civilFromDays(day);
    const int hour = static_cast<int>(inDay / 3600);
    LocalDate d;
    d.second = static_cast<int>(inDay % 60);
    d.minute = static_cast<int>(inDay / 60 % 60);
    d.afternoon = hour >= 12;
    // Hour 0 shows as 12 and hour 13 as 1; from 12 onwards the time counts as afternoon.
    d.hour = hour % 12 == 0 ? 12 : hour % 12;
    d.day = date.day;
    d.month = date.month - 1;
    d.year = static_cast<int>(date.year);
    return d;
}

std::string dateText(int month, int day, int year, int flags) {
    static const char* const kFull[12] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    static const char* const kShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* name = "";
    // Bit 0 picks the short names, otherwise the full ones.
    if (month >= 0 && month <= 11) name = (flags & 1) ? kShort[month] : kFull[month];
    char text[64];
    // Bit 1 prints only the year modulo 100, so 1999 appears as 99. The day is padded to two
    // places.
    std::snprintf(text, sizeof text, "%s %2d, %d", name, day, (flags & 2) ? year % 100 : year);
    return text;
}

} // namespace kelvora
