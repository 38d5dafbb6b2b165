/*
 * A free-standing form of the serial trace. A process-wide atomic flag turns it on, and each entry
 * is formatted, given CRLF line ends and appended to KelvoraMCU.txt under one global mutex.
 */
#include "mcu/serial_log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/clock.h"
#include "shell/error_log.h"

namespace kelvora {
namespace {
std::mutex logMutex;
std::atomic<bool> logOn{false};
} // namespace

void setSerialLogOn(bool on) {
    logOn.store(on);
}
bool serialLogOn() {
    return logOn.load();
}

std::string formatSerialLogEntry(const std::string& text, const std::string& tag) {
    const LocalTime t = localNow();
    // snprintf stops at 511 characters, so a long text loses its tail and the closing newline.
    char buf[512];
    std::snprintf(buf, sizeof buf, "[%d/%d/%d %d:%02d] %s [%s] \n", t.year, t.month, t.day, t.hour, t.minute,
                  tag.c_str(), text.c_str());
    return buf;
}

void SerialLog(const std::string& text, const std::string& tag) {
    if (!logOn.load()) return;
    const std::string entry = formatSerialLogEntry(text, tag);
    std::string bytes;
    for (char c : entry) {
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(c);
    }
    // Held from open to close, so entries from different threads never interleave; it is released
    // before the failure report.
    std::unique_lock lock(logMutex);
    std::FILE* f = std::fopen("KelvoraMCU.txt", "ab");
    if (!f) {
        lock.unlock();
        reportLogFileFailure("Can not create serial log file. ");
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

} // namespace kelvora
