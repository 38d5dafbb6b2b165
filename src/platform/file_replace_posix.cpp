/*
 * Replaces a file's content by writing a temporary beside the end of any link chain, giving it the
 * original's owner, group and mode, flushing it and renaming it over the target; with `durable`
 * the folder is flushed afterwards so the rename survives a crash.
 */
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/paths.h"
#include "platform/temporary_files.h"

namespace kelvora {
namespace {

constexpr int kMaxLinks = 40; // as the kernel's own limit on a chain of links

int writeAll(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            // A write interrupted by a signal is retried; a short write continues from where it
            // stopped.
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Gives the new file the original's mode, owner and group. Changing the owner needs privileges
// that a station rarely has; the group usually succeeds, the mode always does.
void takeOverAttributes(int fd, const struct stat& original) {
    if (::fchown(fd, original.st_uid, original.st_gid) != 0) {
        // A uid of -1 leaves the owner unchanged, so at least the group is taken over.
        [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), original.st_gid);
    }
    ::fchmod(fd, original.st_mode & 07777);
}

} // namespace

bool syncFolderOf(const std::string& file) {
    const std::string folder = folderOf(file);
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    const bool synced = ::fsync(dfd) == 0;
    ::close(dfd);
    return synced;
}

void takeOverFileAttributes(int fd, const std::string& originalPath) {
    struct stat original {};
    if (::stat(originalPath.c_str(), &original) == 0) takeOverAttributes(fd, original);
}

std::string finalLinkTarget(const std::string& nativePath) {
    std::string path = nativePath;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        // A link's st_size is its target's length; when it is reported as 0, 4096 bytes are tried.
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096), '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0) return path;
        target.resize(static_cast<std::size_t>(n));
        // A relative target is taken from the link's own folder, e.g. link a/b pointing to c
        // becomes a/c.
        if (target[0] != '/') {
            const std::string folder = folderOf(path);
            if (!folder.empty()) target = folder + "/" + target;
        }
        path = target;
    }
    // After 40 links the path reached so far is returned.
    return path;
}

int replaceFileContent(const std::string& nativePath, const std::string& content, bool durable) {
    const std::string file = finalLinkTarget(nativePath);
    struct stat original {};
    const bool existed = ::stat(file.c_str(), &original) == 0;

    const std::string temp = temporaryNameFor(file);
    // O_NOFOLLOW makes the open fail if a link sits at the temporary's name instead of writing
    // through it; 0666 is narrowed by the umask until the original's mode is copied.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    markTemporaryInUse(fd);
    int error = writeAll(fd, content);
    if (!error && existed) takeOverAttributes(fd, original);
    if (!error && durable && ::fsync(fd) != 0) error = errno;
    // Close can report a deferred write error, so its result counts too.
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temp.c_str());
        return error;
    }
    // The rename itself must reach the disk too.
    if (durable) syncFolderOf(file);
    return 0;
}

} // namespace kelvora
