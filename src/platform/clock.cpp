#include "platform/clock.h"

#include <mutex>

namespace kelvora {
namespace {
// Process-wide: the one wall clock that every layer and thread reads; a replacement (the demo's
// seeding, tests) must be seen by all of them at once.
std::mutex clockMutex;
std::function<LocalTime()> currentClock;
} // namespace

LocalTime localNow() {
    {
        std::lock_guard lock(clockMutex);
        if (currentClock) return currentClock();
    }
    return systemLocalTime();
}

void setClock(std::function<LocalTime()> clock) {
    std::lock_guard lock(clockMutex);
    currentClock = std::move(clock);
}

} // namespace kelvora
