/*
 * Path helpers for Windows, where stored paths are used as they are. Either slash counts as a
 * separator, and drive and share roots are never created. Writability is tested by actually
 * creating a file. The user folders come from the shell's known folders, converted to the ANSI
 * code page.
 */
#include "platform/paths.h"

#include <windows.h>

#include <knownfolders.h> // after windows.h, which they build on
#include <shlobj.h>

#include <vector>

namespace kelvora {
namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// "C:" and "\\server\share" name no folder that can be made.
bool isRoot(const std::string& path) {
    // A bare drive such as "C:" is a root.
    if (path.size() == 2 && path[1] == ':') return true;
    // In a "\\server\share" path, fewer than two separators after the leading pair means only
    // server and share are named. So "\\srv\sh" has one and is a root, while "\\srv\sh\d" has two
    // and can be made.
    if (path.size() > 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        int separators = 0;
        for (std::size_t i = 2; i < path.size(); ++i)
            if (isSeparator(path[i])) ++separators;
        return separators < 2;
    }
    return false;
}

} // namespace

// Stored paths are already in the system's own form.
std::string nativePath(const std::string& storedPath) {
    return storedPath;
}

// The access rights of a folder are only known by trying: a file made and gone again at once.
bool folderIsWritable(const std::string& folder) {
    const std::string base = folder.empty() ? "." : folder;
    const DWORD attributes = ::GetFileAttributesA(base.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    // The process id in the name keeps two processes probing the same folder from colliding, and
    // CREATE_NEW fails rather than touch an existing file.
    const std::string probe = base + "\\kelvora-write-test-" + std::to_string(::GetCurrentProcessId());
    // Delete-on-close removes the probe when its handle is closed right after.
    const HANDLE h = ::CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
}

int makeFolders(const std::string& folder) {
    if (folder.empty()) return 0;
    // at runs up to the size itself, so the whole folder is the last prefix tried. For "C:\a\b"
    // the prefixes are "C:" (a root, skipped), then "C:\a", then "C:\a\b".
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && !isSeparator(folder[at])) continue;
        const std::string path = folder.substr(0, at);
        if (isSeparator(path.back()) || isRoot(path)) continue;
        // A level that already exists passes; the final attribute check catches a file standing in
        // the way.
        if (::CreateDirectoryA(path.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS) continue;
        return static_cast<int>(::GetLastError());
    }
    const DWORD attributes = ::GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return static_cast<int>(::GetLastError());
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ERROR_DIRECTORY;
}

std::string folderOf(const std::string& nativeFile) {
    const auto slash = nativeFile.find_last_of("\\/");
    if (slash == std::string::npos) {
        // A drive-relative "C:x" has "C:" as its folder.
        if (nativeFile.size() >= 2 && nativeFile[1] == ':') return nativeFile.substr(0, 2);
        return {};
    }
    // A root keeps its separator: "\x" gives "\", and "C:\x" gives "C:\", because "C:" alone means
    // that drive's current folder.
    if (slash == 0) return nativeFile.substr(0, 1);
    if (slash == 2 && nativeFile[1] == ':') return nativeFile.substr(0, 3);
    return nativeFile.substr(0, slash);
}

std::string executablePath() {
    std::vector<char> buf(MAX_PATH);
    for (;;) {
        // GetModuleFileNameA returns the buffer size when the path was cut short, so only a result
        // below the size is whole. The buffer doubles until it reaches 32768 characters.
        const DWORD n = ::GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return "kelvora.exe";
        if (n < buf.size()) return std::string(buf.data(), n);
        if (buf.size() >= 32768) return "kelvora.exe";
        buf.resize(buf.size() * 2);
    }
}

namespace {

// A known folder in the program's (ANSI) code page; "" when the system has none.
std::string knownFolder(REFKNOWNFOLDERID id) {
    PWSTR wide = nullptr;
    std::string out;
    if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &wide) == S_OK && wide) {
        // A first call with no buffer asks for the length, the terminating null included; a result
        // above 1 means a non-empty path.
        const int n = ::WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
        if (n > 1) {
            out.resize(static_cast<std::size_t>(n));
            ::WideCharToMultiByte(CP_ACP, 0, wide, -1, out.data(), n, nullptr, nullptr);
            // Drops the null that the conversion wrote.
            out.resize(static_cast<std::size_t>(n - 1));
        }
    }
    ::CoTaskMemFree(wide);
    return out;
}

} // namespace

std::string userSettingsFolder() {
    return knownFolder(FOLDERID_RoamingAppData);
}

std::string userDataFolder() {
    return knownFolder(FOLDERID_LocalAppData);
}

} // namespace kelvora
