/*
 * Reads the operating system's local time into LocalTime, with the weekday counted from Sunday as
 * zero.
 */
#include "platform/clock.h"

#include <windows.h>

namespace kelvora {

LocalTime systemLocalTime() {
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    return LocalTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wDayOfWeek};
}

} // namespace kelvora
