#include "patients/history_dates.h"

#include <cstdio>
#include <ctime>

#include "platform/clock.h"

namespace kelvora {

LocalDate localDateNow(int minutesAhead) {
    const LocalTime now = localNow();
    std::tm t{};
    t.tm_year = now.year - 1900;
    t.tm_mon = now.month - 1;
    t.tm_mday = now.day;
    t.tm_hour = now.hour;
    t.tm_min = now.minute + minutesAhead;
    t.tm_sec = now.second;
    // Normalised as a plain calendar time: no time zone may move the date.
    const std::time_t flat = ::timegm(&t);
    std::tm n{};
    ::gmtime_r(&flat, &n);
    LocalDate d;
    d.second = n.tm_sec;
    d.minute = n.tm_min;
    d.afternoon = n.tm_hour >= 12;
    d.hour = n.tm_hour % 12 == 0 ? 12 : n.tm_hour % 12;
    d.day = n.tm_mday;
    d.month = n.tm_mon;
    d.year = n.tm_year + 1900;
    return d;
}

std::string dateText(int month, int day, int year, int flags) {
    static const char* const kFull[12] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    static const char* const kShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* name = "";
    if (month >= 0 && month <= 11) name = (flags & 1) ? kShort[month] : kFull[month];
    char text[64];
    std::snprintf(text, sizeof text, "%s %2d, %d", name, day, (flags & 2) ? year % 100 : year);
    return text;
}

} // namespace kelvora
