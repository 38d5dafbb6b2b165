/*
 * The same entry format and append as SerialLog, but as a SerialTrace member governed by that
 * object's own flag and mutex.
 */
#include "mcu/serial_trace.h"

#include <cstdio>

#include "platform/clock.h"
#include "shell/error_log.h"

namespace kelvora {

std::string formatSerialLogEntry(const std::string& text, const std::string& tag) {
    const LocalTime t = localNow();
    char buf[512];
    std::snprintf(buf, sizeof buf, "[%d/%d/%d %d:%02d] %s [%s] \n", t.year, t.month, t.day, t.hour, t.minute,
                  tag.c_str(), text.c_str());
    return buf;
}

void SerialTrace::log(const std::string& text, const std::string& tag) {
    if (!on()) return;
    const std::string entry = formatSerialLogEntry(text, tag);
    std::string bytes;
    for (char c : entry) {
        // The file is opened in binary mode ('ab'), so a CR is inserted by hand before each LF.
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(c);
    }
    std::unique_lock lock(fileMutex_);
    std::FILE* f = std::fopen("KelvoraMCU.txt", "ab");
    if (!f) {
        // Unlocked first, so the failure report runs without holding the file lock.
        lock.unlock();
        reportLogFileFailure("Can not create serial log file. ");
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

} // namespace kelvora
