/*
 * The file is opened read-only and read through pread, which takes the offset with each call and
 * leaves the descriptor's own position untouched, so one readAt never moves another's place.
 */
#include "platform/read_only_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kelvora {

bool ReadOnlyFile::open(const std::string& nativePath) {
    close();
    handle_ = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    return isOpen();
}

void ReadOnlyFile::close() {
    if (isOpen()) ::close(static_cast<int>(handle_));
    handle_ = kClosed;
}

std::size_t ReadOnlyFile::readAt(std::size_t offset, char* buffer, std::size_t room) const {
    if (!isOpen()) return 0;
    for (;;) {
        const ssize_t n = ::pread(static_cast<int>(handle_), buffer, room, static_cast<off_t>(offset));
        if (n >= 0) return static_cast<std::size_t>(n);
        // A read interrupted by a signal is retried; any other error is reported as the end of the
        // file.
        if (errno != EINTR) return 0;
    }
}

} // namespace kelvora
