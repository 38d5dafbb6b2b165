#include "platform/shared_file.h"

#include "platform/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora {
namespace {

// Share modes live as shared locks on bytes far beyond any real data: one byte says "someone
// holds this access", another "someone denies this access". An open first takes its own bytes,
// then looks for a conflicting holder; on conflict it backs out. Two racing opens can then both
// back out, never both succeed.
constexpr off_t kBase = static_cast<off_t>(1) << 62;
enum ModeByte : unsigned { HasRead = 0, HasWrite = 1, DenyRead = 2, DenyWrite = 3, ModeBytes = 4 };

// Sets of the bytes above, one bit per byte.
constexpr unsigned bit(ModeByte b) {
    return 1u << b;
}

// Takes a shared lock on each byte of `bytes`, one call for each run of adjacent bytes.
bool lockBytes(int fd, unsigned bytes) {
    for (unsigned first = 0; first < ModeBytes; ++first) {
        if (!(bytes & (1u << first))) continue;
        unsigned end = first + 1;
        while (end < ModeBytes && (bytes & (1u << end))) ++end;
        struct flock fl {};
        fl.l_type = F_RDLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = kBase + first;
        fl.l_len = end - first;
        if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) return false;
        first = end;
    }
    return true;
}

// Whether another open file description holds a lock on a byte in [first, end); on a failed
// probe, reports the whole range as free (as the single-byte probes always did). `hitFirst` and
// `hitEnd` receive the bytes of the lock found, clipped to the range.
bool heldInRange(int fd, unsigned first, unsigned end, unsigned& hitFirst, unsigned& hitEnd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kBase + first;
    fl.l_len = end - first;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) return false;
    const off_t from = fl.l_start > kBase + first ? fl.l_start : kBase + first;
    const off_t to =
        fl.l_len == 0 || fl.l_start + fl.l_len > kBase + end ? kBase + end : fl.l_start + fl.l_len;
    hitFirst = static_cast<unsigned>(from - kBase);
    hitEnd = static_cast<unsigned>(to - kBase);
    return true;
}

// Whether another open file description holds any byte of `bytes`. One probe spans them all (the
// common sets are adjacent); only when the lock it finds covers none of them (a byte between
// them) is each asked alone.
bool heldByOther(int fd, unsigned bytes) {
    if (!bytes) return false;
    unsigned first = 0;
    while (!(bytes & (1u << first))) ++first;
    unsigned end = ModeBytes;
    while (!(bytes & (1u << (end - 1)))) --end;
    unsigned hitFirst = 0, hitEnd = 0;
    if (!heldInRange(fd, first, end, hitFirst, hitEnd)) return false;
    for (unsigned b = hitFirst; b < hitEnd; ++b)
        if (bytes & (1u << b)) return true;
    for (unsigned b = first; b < end; ++b)
        if ((bytes & (1u << b)) && heldInRange(fd, b, b + 1, hitFirst, hitEnd)) return true;
    return false;
}

} // namespace

FileError SharedFile::open(const std::string& nativePath, Access access, Share share,
                           Disposition disposition) {
    close();
    // A file replaced by a rename (the index after a deletion) may be locked here as the one that
    // was opened, after the path has moved on to its successor: a writer's locks on it would guard
    // nothing. So a writer's open is repeated until the locked file is the one the path names.
    constexpr int kAttempts = 20;
    FileError e;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        bool replaced = false;
        e = openOnce(nativePath, access, share, disposition, replaced);
        if (!replaced) return e;
    }
    lastErrno_ = EAGAIN;
    return {FileErrorKind::SharingViolation, EAGAIN};
}

FileError SharedFile::openOnce(const std::string& nativePath, Access access, Share share,
                               Disposition disposition, bool& replaced) {
    replaced = false;
    int flags = O_CLOEXEC | ((access & Write) ? O_RDWR : O_RDONLY);
    switch (disposition) {
    case Disposition::OpenExisting:
        break;
    case Disposition::OpenAlways:
        flags |= O_CREAT;
        break;
    case Disposition::CreateAlways:
        flags |= O_CREAT;
        break; // truncated once the modes allow it
    case Disposition::CreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    }
    const int fd = ::open(nativePath.c_str(), flags, 0666);
    if (fd < 0) {
        lastErrno_ = errno;
        if (errno == EACCES && (access & Write)) {
            struct stat st {};
            if (::stat(nativePath.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR))
                return {FileErrorKind::ReadOnly, errno};
        }
        return classifyErrno(errno);
    }
    // Locks need a readable descriptor; write-only access does not occur here.
    unsigned own = 0, conflicting = 0;
    if (access & Read) own |= bit(HasRead), conflicting |= bit(DenyRead);
    if (access & Write) own |= bit(HasWrite), conflicting |= bit(DenyWrite);
    if (!(share & ShareRead)) own |= bit(DenyRead), conflicting |= bit(HasRead);
    if (!(share & ShareWrite)) own |= bit(DenyWrite), conflicting |= bit(HasWrite);
    if (!lockBytes(fd, own) || heldByOther(fd, conflicting)) {
        ::close(fd); // drops every lock of this description
        lastErrno_ = EAGAIN;
        return {FileErrorKind::SharingViolation, EAGAIN};
    }
    // Only a writer must hold the file the path names. A reader that locked a file just replaced
    // or removed is where one that opened a moment sooner would be: it reads a whole earlier
    // version, and every lock it meets there is one that reader would have met. Looking at every
    // history of a practice is spared two calls per file this way.
    bool empty = false;
    if (access & Write) {
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) != 0 || ::stat(nativePath.c_str(), &named) != 0 ||
            held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
            ::close(fd);
            replaced = true;
            return {};
        }
        empty = held.st_size == 0;
    }
    // A file just created is not truncated: ext4 takes a truncation to nothing for a file being
    // replaced and writes it out at its close, and removing it later then waits for that write
    // (a deletion's mark, 3 ms).
    if (disposition == Disposition::CreateAlways && !empty && ::ftruncate(fd, 0) != 0) {
        lastErrno_ = errno;
        ::close(fd);
        return classifyErrno(lastErrno_);
    }
    fd_ = fd;
    path_ = nativePath;
    return {};
}

void SharedFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

long SharedFile::read(void* buffer, std::size_t size) {
    if (fd_ < 0) return -1;
    std::size_t got = 0;
    auto* p = static_cast<char*>(buffer);
    while (got < size) {
        const ssize_t n = ::read(fd_, p + got, size - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            lastErrno_ = errno;
            return got ? static_cast<long>(got) : -1;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long>(got);
}

long SharedFile::readUntilShort(void* buffer, std::size_t size) {
    if (fd_ < 0) return -1;
    // Linux answers at most about 2 GiB a call; a shorter request keeps "short" meaning the end.
    constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
    std::size_t got = 0;
    auto* p = static_cast<char*>(buffer);
    while (got < size) {
        const std::size_t ask = size - got < kMostPerCall ? size - got : kMostPerCall;
        const ssize_t n = ::read(fd_, p + got, ask);
        if (n < 0) {
            if (errno == EINTR) continue;
            lastErrno_ = errno;
            return got ? static_cast<long>(got) : -1;
        }
        got += static_cast<std::size_t>(n);
        if (static_cast<std::size_t>(n) < ask) break;
    }
    return static_cast<long>(got);
}

bool SharedFile::writeAll(const void* data, std::size_t size, Flush flush) {
    if (fd_ < 0) return false;
    const auto* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            lastErrno_ = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (flush == Flush::Now && ::fdatasync(fd_) != 0 && errno != EINVAL) {
        lastErrno_ = errno;
        return false;
    }
    return true;
}

bool SharedFile::seek(std::int64_t offset) {
    return fd_ >= 0 && ::lseek(fd_, offset, SEEK_SET) == offset;
}

bool SharedFile::seekEnd() {
    return fd_ >= 0 && ::lseek(fd_, 0, SEEK_END) >= 0;
}

std::int64_t SharedFile::position() const {
    return fd_ >= 0 ? ::lseek(fd_, 0, SEEK_CUR) : -1;
}

std::int64_t SharedFile::size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return st.st_size;
}

bool SharedFile::truncate(std::int64_t length) {
    return fd_ >= 0 && ::ftruncate(fd_, length) == 0;
}

bool SharedFile::removeHeld() {
    if (fd_ < 0) return false;
    const bool removed = ::unlink(path_.c_str()) == 0;
    if (!removed) lastErrno_ = errno;
    close();
    return removed;
}

int SharedFile::renameOver(const std::string& target) {
    if (fd_ < 0) return EBADF;
    if (::rename(path_.c_str(), target.c_str()) != 0) {
        lastErrno_ = errno;
        return lastErrno_;
    }
    path_ = target;
    return 0;
}

void SharedFile::takeOverAttributesOf(const std::string& nativePath) {
    if (fd_ >= 0) takeOverFileAttributes(fd_, nativePath);
}

} // namespace kelvora
