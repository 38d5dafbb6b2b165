#include "catalogue/line_scan.h"

#include <cerrno>
#include <unistd.h>

namespace kelvora {

std::uint64_t byteMaskTail(const char* data, std::size_t size, std::size_t at, char c) {
    std::uint64_t mask = 0;
    const std::size_t avail = size - at;
    const std::size_t count = avail < 64 ? avail : 64;
    for (std::size_t i = 0; i < count; ++i)
        if (data[at + i] == c) mask |= std::uint64_t{1} << i;
    return mask;
}

std::size_t readWindow(int fd, std::size_t offset, char* window, std::size_t room) {
    for (;;) {
        const ssize_t n = ::pread(fd, window, room, static_cast<off_t>(offset));
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return 0; // an unreadable rest counts as the end of the file
    }
}

} // namespace kelvora
