/*
 * Path helpers for POSIX. Stored backslashes become slashes, and writability is checked with
 * access. A file's folder is whatever precedes its last slash, and the executable's path is read
 * from the /proc/self/exe link.
 */
#include "platform/paths.h"

#include <climits>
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

std::string folderOf(const std::string& nativeFile) {
    const auto slash = nativeFile.rfind('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    return nativeFile.substr(0, slash);
}

std::string executablePath() {
    char buf[PATH_MAX];
    // readlink does not add a terminator, so the length it returns builds the string; one byte of
    // the buffer is kept spare.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "kelvora";
    return std::string(buf, static_cast<size_t>(n));
}

} // namespace kelvora
