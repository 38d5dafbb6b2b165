/*
 * Path helpers for POSIX systems. Stored paths are made native by swapping backslashes for
 * slashes. Folders are made one level at a time, and the user folders come from the XDG variables
 * with fallbacks based on HOME.
 */
#include "platform/paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora {

std::string nativePath(const std::string& storedPath) {
    std::string out = storedPath;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

bool folderIsWritable(const std::string& folder) {
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

int makeFolders(const std::string& folder) {
    if (folder.empty()) return 0;
    struct stat st {};
    // An existing path ends the work at once: a folder means success, and anything else gives
    // ENOTDIR.
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    std::string path;
    std::size_t at = 0;
    while (at != std::string::npos) {
        // The path is cut at each slash after the first character: "/a/b" gives "/a" and then
        // "/a/b". Starting at at+1 also skips a leading slash. A doubled slash, as in "a//b",
        // yields the prefix "a/", which the next line skips.
        at = folder.find('/', at + 1);
        path = folder.substr(0, at);
        if (path.empty() || path.back() == '/') continue;
        // EEXIST lets levels that are already there pass. Whether they are folders is left to the
        // mkdir of the next level or to the final stat.
        if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) continue;
        return errno;
    }
    if (::stat(folder.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

std::string folderOf(const std::string& nativeFile) {
    const auto slash = nativeFile.rfind('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    return nativeFile.substr(0, slash);
}

std::string executablePath() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "kelvora";
    return std::string(buf, static_cast<size_t>(n));
}

std::string userSettingsFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset.
    return std::string(home && *home ? home : "/tmp") + "/.config";
}

std::string userDataFolder() {
    // A relative XDG_DATA_HOME is ignored, just as an unset one is.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return data;
    if (const char* home = std::getenv("HOME"); home && *home)
        return (std::filesystem::path(home) / ".local" / "share").string();
    return {};
}

} // namespace kelvora
