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
constexpr off_t kHasRead = kBase + 0;
constexpr off_t kHasWrite = kBase + 1;
constexpr off_t kDenyRead = kBase + 2;
constexpr off_t kDenyWrite = kBase + 3;

bool lockByte(int fd, off_t at) {
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// True when another open file description holds a lock on the byte.
bool heldByOther(int fd, off_t at) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

} // namespace

FileError SharedFile::open(const std::string& nativePath, Access access, Share share,
                           Disposition disposition) {
    close();
    // A file replaced by a rename (the index after a deletion) may be locked here as the one that
    // was opened, after the path has moved on to its successor: locks on it would guard nothing.
    // So the open is repeated until the locked file is the one the path names.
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
    bool ok = true;
    if (access & Read) ok = ok && lockByte(fd, kHasRead);
    if (access & Write) ok = ok && lockByte(fd, kHasWrite);
    if (!(share & ShareRead)) ok = ok && lockByte(fd, kDenyRead);
    if (!(share & ShareWrite)) ok = ok && lockByte(fd, kDenyWrite);
    if (ok) {
        if ((access & Read) && heldByOther(fd, kDenyRead)) ok = false;
        if ((access & Write) && heldByOther(fd, kDenyWrite)) ok = false;
        if (!(share & ShareRead) && heldByOther(fd, kHasRead)) ok = false;
        if (!(share & ShareWrite) && heldByOther(fd, kHasWrite)) ok = false;
    }
    if (!ok) {
        ::close(fd); // drops every lock of this description
        lastErrno_ = EAGAIN;
        return {FileErrorKind::SharingViolation, EAGAIN};
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0 || ::stat(nativePath.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
        ::close(fd);
        replaced = true;
        return {};
    }
    if (disposition == Disposition::CreateAlways && ::ftruncate(fd, 0) != 0) {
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

bool SharedFile::writeAll(const void* data, std::size_t size) {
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
    if (::fdatasync(fd_) != 0 && errno != EINVAL) {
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
