/*
 * Answers folder questions on POSIX with stat, unlink and readdir. Each listing opens the folder,
 * walks every entry and closes it, returning bare names.
 */
#include "platform/folder_files.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora {

bool fileExists(const std::string& nativePath) {
    struct stat st {};
    // lstat is used, so a link counts as existing even when what it leads to is gone.
    return ::lstat(nativePath.c_str(), &st) == 0;
}

int removeFile(const std::string& nativePath) {
    // errno is read only when unlink failed, because the || stops at success; a missing file
    // counts as removed.
    if (::unlink(nativePath.c_str()) == 0 || errno == ENOENT) return 0;
    return errno;
}

std::vector<std::string> filesEndingWith(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> names;
    const std::string base = folder.empty() ? "." : folder;
    DIR* dir = ::opendir(base.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // The name must be longer than the suffix, so with suffix ".log" a file named exactly
        // ".log" is left out.
        if (name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        struct stat st {};
        // The path is rebuilt from base because d_name is bare; stat follows links, so a link to a
        // regular file is listed.
        if (::stat((base + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

std::vector<std::string> regularFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    // Entries that need a stat are looked up relative to the open folder's descriptor, so no path
    // has to be built.
    const int at = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        bool regular = e->d_type == DT_REG;
        // A link, or a file system that does not say: asked by name, the link followed.
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            regular = ::fstatat(at, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (regular) names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    return names;
}

} // namespace kelvora
