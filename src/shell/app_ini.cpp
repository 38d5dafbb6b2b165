/*
 * Locates the settings file once per process and reads and writes its keys through the profile
 * functions, always against the path IniPath returns. The path is cached behind a mutex.
 * setIniPath replaces it, and an empty cache is recomputed on the next call. The typed keys carry
 * their own section, default and read limit. The dialog helpers store four space-separated numbers
 * under one key.
 */
#include "shell/app_ini.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "platform/paths.h"
#include "platform/profile.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

// Process-wide: the settings file follows from where the program was started, which does not
// change while it runs.
std::mutex pathMutex;
std::string cachedPath;

} // namespace

std::string iniPathFor(const std::string& programPath, bool installed) {
    std::string program = programPath;
    // The program path is cut to 127 bytes before ".INI" is appended, so the file beside the
    // program has a path of at most 131 bytes.
    if (program.size() > 127) program.resize(127);
    const std::string beside = program + ".INI";
    // An uninstalled program keeps its settings beside itself only while that folder is writable.
    // Otherwise the file keeps the same name but moves under the user settings folder.
    if (!installed && folderIsWritable(folderOf(beside))) return beside;
    const std::string folder = userSettingsFolder() + "/kelvora";
    makeFolders(folder);
    return folder + "/" + std::filesystem::path(beside).filename().string();
}

const std::string& IniPath() {
    std::lock_guard lock(pathMutex);
    if (cachedPath.empty()) cachedPath = iniPathFor(executablePath());
    return cachedPath;
}

void setIniPath(const std::string& path) {
    std::lock_guard lock(pathMutex);
    cachedPath = path;
}

std::string readIni(const IniString& key) {
    // A non-zero string id takes the default from the string table instead of the literal, as
    // HistoryFolder does with id 70.
    const std::string fallback = key.fallbackStringId ? LoadString(key.fallbackStringId) : key.fallback;
    return profile::readString(IniPath(), key.section, key.key, fallback, key.maxLen);
}

int readIni(const IniInt& key) {
    return profile::readInt(IniPath(), key.section, key.key, key.fallback);
}

bool writeIni(const IniString& key, const std::string& value) {
    return profile::writeString(IniPath(), key.section, key.key, value);
}

bool writeIni(const IniInt& key, int value) {
    return profile::writeInt(IniPath(), key.section, key.key, value);
}

std::string readIniString(const std::string& section, const std::string& key, const std::string& fallback,
                          std::size_t maxLen) {
    return profile::readString(IniPath(), section, key, fallback, maxLen);
}

bool writeIniString(const std::string& section, const std::string& key, const std::string& value) {
    return profile::writeString(IniPath(), section, key, value);
}

FourNumbers readFourNumbers(const std::string& key, const std::string& fallback) {
    const std::string text =
        profile::readString(IniPath(), ini::DialogsSection, key, fallback, ini::DialogKeyMax);
    unsigned values[4] = {0, 0, 0, 0};
    size_t i = 0;
    for (unsigned& v : values) {
        while (i < text.size() && text[i] == ' ') ++i;
        // Parsing stops at the first field that does not start with a digit, and the remaining
        // numbers stay 0; for example, "10 20 x 40" gives 10, 20, 0, 0.
        if (i >= text.size() || text[i] < '0' || text[i] > '9') break;
        unsigned long n = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            n = (n * 10 + (text[i++] - '0')) & 0xFFFFFFFFUL;
        v = static_cast<unsigned>(n & 0xFFFF);
    }
    return {values[0], values[1], values[2], values[3]};
}

bool writeFourNumbers(const std::string& key, unsigned a, unsigned b, unsigned c, unsigned d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%u %u %u %u", a, b, c, d);
    return profile::writeString(IniPath(), ini::DialogsSection, key, buf);
}

} // namespace kelvora
