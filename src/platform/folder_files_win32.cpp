/*
 * Answers the same folder questions on Windows with the ANSI file functions. Each listing walks a
 * FindFirstFileEx search over "folder\*" and skips folders and devices, so the kind of each entry
 * comes with the search itself and no call is made per file.
 */
#include "platform/folder_files.h"

#include <windows.h>

namespace kelvora {
namespace {

// Only ASCII letters are folded; every other byte compares as it is.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// File names on Windows compare without regard to case.
bool endsWithNoCase(const std::string& name, const std::string& suffix) {
    // Equal lengths give false: the name must be longer than the suffix.
    if (name.size() <= suffix.size()) return false;
    const std::size_t at = name.size() - suffix.size();
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (lower(name[at + i]) != lower(suffix[i])) return false;
    return true;
}

} // namespace

bool fileExists(const std::string& nativePath) {
    // Any entry, file or folder, counts as existing.
    return ::GetFileAttributesA(nativePath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

int removeFile(const std::string& nativePath) {
    if (::DeleteFileA(nativePath.c_str())) return 0;
    const DWORD e = ::GetLastError();
    // A missing file, or a missing folder on its path, counts as removed, as ENOENT does on POSIX.
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? 0 : static_cast<int>(e);
}

std::vector<std::string> filesEndingWith(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> names;
    // An empty folder becomes ".\*", which matches every entry of the working folder.
    const std::string pattern = (folder.empty() ? std::string(".") : folder) + "\\*";
    WIN32_FIND_DATAA found{};
    const HANDLE h =
        ::FindFirstFileExA(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        // Only these two attribute bits exclude an entry; everything else, hidden and system files
        // included, counts as a regular file.
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) continue;
        const std::string name = found.cFileName;
        if (endsWithNoCase(name, suffix)) names.push_back(name);
    } while (::FindNextFileA(h, &found));
    ::FindClose(h);
    return names;
}

std::vector<std::string> regularFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    const std::string pattern = (folder.empty() ? std::string(".") : folder) + "\\*";
    WIN32_FIND_DATAA found{};
    // The A functions, as every open of these names: a name comes back in the code page it is opened
    // with. The attributes come with each name: no call per file.
    const HANDLE h = ::FindFirstFileExA(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                        nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        // This is the same test as in filesEndingWith, but every name is kept, with no suffix
        // test.
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) continue;
        names.push_back(found.cFileName);
    } while (::FindNextFileA(h, &found));
    ::FindClose(h);
    return names;
}

} // namespace kelvora
