#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvora {

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::string InstanceLock::lockFilePath(const std::string& name) {
    std::string safe;
    for (char c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        safe += plain ? c : '_';
    }
    // Machine-wide, as a global mutex is: the same file for every user and session.
    return "/tmp/kelvora-" + safe + ".lock";
}

bool InstanceLock::acquire(const std::string& name) {
    if (fd_ >= 0) return true;
    const std::string path = lockFilePath(name);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::fchmod(fd, 0666); // another user's copy must be able to open it too
    } else {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); // made by another user; a lock needs no write access
    }
    // Without a lock file there is nothing to test against: run rather than refuse to start.
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

} // namespace kelvora
