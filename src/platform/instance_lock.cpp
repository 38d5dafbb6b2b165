#include "platform/instance_lock.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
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
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = (dir && *dir && ::access(dir, W_OK) == 0) ? dir : "/tmp";
    return folder + "/kelvora-" + safe + ".lock";
}

bool InstanceLock::acquire(const std::string& name) {
    if (fd_ >= 0) return true;
    const std::string path = lockFilePath(name);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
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
