#include "platform/temporary_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kelvora {
namespace {

constexpr std::string_view kMark = ".kvtmp-";

std::string hash8(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    char out[9];
    std::snprintf(out, sizeof out, "%08x", h);
    return out;
}

std::string firstLine(const char* file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string machineToken() {
    std::string id = firstLine("/etc/machine-id");
    if (id.empty()) {
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) == 0) id = host;
    }
    return hash8(id);
}

// Field 22 of /proc/<pid>/stat, after the command name in parentheses (which may hold blanks).
bool processStart(long pid, unsigned long long& start) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat", std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string stat = ss.str();
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i) {
        if (!(fields >> field)) return false;
    }
    try {
        start = std::stoull(field);
    } catch (...) {
        return false;
    }
    return true;
}

bool allOf(std::string_view s, bool hex) {
    if (s.empty()) return false;
    for (const char c : s) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(hex && c >= 'a' && c <= 'f')) return false;
    }
    return true;
}

// True when another open file holds a lock anywhere in the file.
bool lockedByAnyone(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

} // namespace

TemporaryOwner currentTemporaryOwner() {
    TemporaryOwner o;
    o.machine = machineToken();
    o.boot = hash8(firstLine("/proc/sys/kernel/random/boot_id"));
    o.pid = static_cast<long>(::getpid());
    processStart(o.pid, o.start);
    return o;
}

std::string temporaryNameFor(const std::string& file, const TemporaryOwner& owner) {
    return file + std::string(kMark) + owner.machine + "-" + owner.boot + "-" + std::to_string(owner.pid) +
           "-" + std::to_string(owner.start);
}

std::string temporaryNameFor(const std::string& file) {
    return temporaryNameFor(file, currentTemporaryOwner());
}

bool parseTemporaryName(std::string_view path, TemporaryOwner& owner) {
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto mark = name.rfind(kMark);
    if (mark == std::string_view::npos || mark == 0) return false;
    std::string_view rest = name.substr(mark + kMark.size());
    std::string_view parts[4];
    for (int i = 0; i < 4; ++i) {
        const auto dash = rest.find('-');
        if ((dash == std::string_view::npos) != (i == 3)) return false;
        parts[i] = rest.substr(0, dash);
        if (i < 3) rest.remove_prefix(dash + 1);
    }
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
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const TemporaryOwner self = currentTemporaryOwner();
    if (owner.machine != self.machine) return false;
    if (owner.boot == self.boot) {
        unsigned long long start = 0;
        if (owner.pid > 0 && processStart(owner.pid, start) && start == owner.start) return false;
    }
    return !lockedByAnyone(path);
}

void markTemporaryInUse(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    ::fcntl(fd, F_OFD_SETLK, &fl); // a folder without locks still has the name to go by
}

std::vector<std::string> removeLeftoverTemporaries(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string path = it->path().string();
        if (!isTemporaryName(path) || !isLeftoverTemporary(path)) continue;
        if (::unlink(path.c_str()) == 0) removed.push_back(it->path().filename().string());
    }
    return removed;
}

} // namespace kelvora
