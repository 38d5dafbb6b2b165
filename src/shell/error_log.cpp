/*
 * Builds timestamped error-log entries and appends them to the file named by string 69. A
 * process-wide mutex serialises the writers. When the file cannot be opened, the failure becomes
 * an error box posted to the UI thread and is not passed back to the caller.
 */
#include "shell/error_log.h"

#include <cstdio>
#include <mutex>

#include "platform/clock.h"
#include "platform/file_error.h"
#include "platform/prompter.h"
#include "platform/ui_thread.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {
// Process-wide: every thread appends to the one log file, a whole entry at a time.
std::mutex logMutex;
// With this code the caller's text is printed with the number 0 and without the word "Error".
constexpr int kPlainCode = 888;
} // namespace

std::string formatErrorLogEntry(int code, const std::string& source, const std::string& text) {
    const LocalTime t = localNow();
    char buf[512];
    // For example, code 888 with source "Port" and text "x" gives "[y/m/d h:mm] Port 0: x \r".
    if (code == kPlainCode) {
        std::snprintf(buf, sizeof buf, "[%d/%d/%d %d:%02d] %s %d: %s \r", t.year, t.month, t.day, t.hour,
                      t.minute, source.c_str(), 0, text.c_str());
    } else {
        // Code 0 keeps the "Error 0:" prefix but shows the caller's text; every other code
        // replaces the text with the system's message for that code.
        const std::string shown = code == 0 ? text : systemErrorText(code);
        std::snprintf(buf, sizeof buf, "[%d/%d/%d %d:%02d] %s Error %d: %s \r", t.year, t.month, t.day,
                      t.hour, t.minute, source.c_str(), code, shown.c_str());
    }
    // snprintf truncates any entry longer than the 512-byte buffer.
    return buf;
}

void reportLogFileFailure(const std::string& text) {
    // The text is captured by value because the box is shown later, on the UI thread.
    uiThread().post([text] {
        Message m;
        m.text = text;
        m.caption = "Error";
        m.icon = MessageIcon::Error;
        m.ownedByMainWindow = false;
        prompter().show(m);
    });
}

void ErrorLog(int code, const std::string& source, const std::string& text) {
    const std::string entry = formatErrorLogEntry(code, source, text);
    const std::string file = LoadString(69);
    // The lock is held from open to close, so entries from different threads never interleave in
    // the file.
    std::unique_lock lock(logMutex);
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (!f) {
        // The lock is released before the report, so other writers are not held up by it.
        lock.unlock();
        reportLogFileFailure("Can not open error log file. ");
        return;
    }
    // The line break after the entry is the text-mode "\r\n" that existing logs carry.
    std::fputs(entry.c_str(), f);
    // The file is opened in binary mode, so these bytes are written untranslated after the entry's
    // own trailing "\r".
    std::fputs("\r\n", f);
    std::fclose(f);
}

} // namespace kelvora
