/*
 * Serves local time from a replaceable process-wide clock, falling back to the system's local time
 * converted into LocalTime fields.
 */
#include "platform/clock.h"

#include <ctime>
#include <mutex>

namespace kelvora {
namespace {
std::mutex clockMutex;
std::function<LocalTime()> currentClock;
} // namespace

LocalTime localNow() {
    {
        std::lock_guard lock(clockMutex);
        // The replacement runs with the mutex held, so it must not call setClock or localNow.
        if (currentClock) return currentClock();
    }
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                     tm.tm_min,         tm.tm_sec,     tm.tm_wday};
}

void setClock(std::function<LocalTime()> clock) {
    std::lock_guard lock(clockMutex);
    currentClock = std::move(clock);
}

} // namespace kelvora
