/*
 * Builds and reads the names of temporaries written beside a file, and finds and removes the ones
 * whose writer is gone. A name carries the owner's machine, boot, process id and start;
 * parseTemporaryName checks each part's form, and isLeftoverTemporary compares the owner with the
 * running process and asks the system side whether that writer still runs or holds a lock.
 * removeLeftoverTemporaries walks one folder and deletes only names that pass both checks.
 */
#include "platform/temporary_files.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/folder_files.h"
#include "platform/regular_file.h"
#include "platform/temporary_files_system.h"

namespace kelvora {
namespace {

// The text between the file name and the owner parts, which parsing searches for.
constexpr std::string_view kMark = ".kvtmp-";

// Decimal digits only, or also lower-case a to f when `hex`; an empty part never passes.
bool allOf(std::string_view s, bool hex) {
    if (s.empty()) return false;
    for (const char c : s) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(hex && c >= 'a' && c <= 'f')) return false;
    }
    return true;
}

} // namespace

// 32-bit FNV-1a: start from the offset basis, then for each byte xor it in and multiply by the
// prime. "%08x" pads to 8 lower-case digits, so a hash of 0x1f becomes "0000001f".
std::string temporary_files::hash8(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    char out[9];
    std::snprintf(out, sizeof out, "%08x", h);
    return out;
}

// For "log.csv" with machine "0123abcd", boot "89ef4567", pid 4321 and start 98765 this gives
// "log.csv.kvtmp-0123abcd-89ef4567-4321-98765".
std::string temporaryNameFor(const std::string& file, const TemporaryOwner& owner) {
    return file + std::string(kMark) + owner.machine + "-" + owner.boot + "-" + std::to_string(owner.pid) +
           "-" + std::to_string(owner.start);
}

std::string temporaryNameFor(const std::string& file) {
    return temporaryNameFor(file, currentTemporaryOwner());
}

bool parseTemporaryName(std::string_view path, TemporaryOwner& owner) {
    const auto slash = path.find_last_of(temporary_files::kPathSeparators);
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The last mark is used, so a file name that itself holds the mark still parses. A mark at
    // position 0 means there is no file name before it, and the name is refused.
    const auto mark = name.rfind(kMark);
    if (mark == std::string_view::npos || mark == 0) return false;
    std::string_view rest = name.substr(mark + kMark.size());
    std::string_view parts[4];
    for (int i = 0; i < 4; ++i) {
        const auto dash = rest.find('-');
        // The first three parts must end in a dash and the last must not; an extra dash in the
        // start part, as in "...-4321-98-765", fails here.
        if ((dash == std::string_view::npos) != (i == 3)) return false;
        parts[i] = rest.substr(0, dash);
        if (i < 3) rest.remove_prefix(dash + 1);
    }
    // Upper-case hex, an empty part, a pid longer than 10 digits or a start longer than 20 digits
    // is refused.
    if (parts[0].size() != 8 || !allOf(parts[0], true) || parts[1].size() != 8 || !allOf(parts[1], true) ||
        parts[2].size() > 10 || !allOf(parts[2], false) || parts[3].size() > 20 || !allOf(parts[3], false))
        return false;
    try {
        owner.machine = std::string(parts[0]);
        owner.boot = std::string(parts[1]);
        owner.pid = std::stol(std::string(parts[2]));
        owner.start = std::stoull(std::string(parts[3]));
    } catch (...) {
        return false;
    }
    return true;
}

bool isLeftoverTemporary(const std::string& path) {
    TemporaryOwner owner;
    if (!parseTemporaryName(path, owner)) return false;
    if (!isPlainRegularFile(path)) return false;
    const TemporaryOwner self = currentTemporaryOwner();
    // Temporaries from another machine are never judged here, even on a shared folder.
    if (owner.machine != self.machine) return false;
    // A process on the same boot with the same id and start is still writing. On another boot the
    // writer cannot still run, so only the lock check remains.
    if (owner.boot == self.boot && temporary_files::writerRuns(owner)) return false;
    return !temporary_files::lockedByAnyone(path);
}

std::vector<std::string> removeLeftoverTemporaries(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    std::error_code ec;
    // An empty folder name means the current directory. An iteration error ends the walk and
    // returns whatever was removed so far.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string path = it->path().string();
        if (!isTemporaryName(path) || !isLeftoverTemporary(path)) continue;
        if (fileExists(path) && removeFile(path) == 0) removed.push_back(it->path().filename().string());
    }
    return removed;
}

} // namespace kelvora
