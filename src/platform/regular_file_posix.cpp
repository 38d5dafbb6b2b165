/*
 * A file is read or copied only after fstat on the open descriptor shows a regular file, so the
 * check and the use concern the same object even if the name changes in between. Both functions
 * open with O_NONBLOCK, retry reads and writes that a signal interrupts, and close each descriptor
 * they open on every path.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelvora {

int readRegularFile(const std::string& nativePath, std::size_t maxBytes, std::string& out) {
    out.clear();
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return EINVAL;
    }
    // A zero or negative size gives an empty result; otherwise the smaller of size and maxBytes is
    // read, e.g. a 5000-byte file with maxBytes 4096 reads 4096.
    const auto size = static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0);
    out.resize(size < maxBytes ? size : maxBytes);
    std::size_t done = 0;
    int error = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // A file that shrank after fstat, or a read error, leaves out cut to the bytes actually read.
    out.resize(done);
    ::close(fd);
    return error;
}

bool isPlainRegularFile(const std::string& nativePath) {
    struct stat st {};
    return ::lstat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int copyToNewFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return errno;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return EINVAL;
    }
    const int out =
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        // A write may take fewer bytes than asked, so the loop resumes where it stopped until the
        // chunk is written or an error is seen.
        for (ssize_t done = 0; done < n && !error;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0)
                error = errno;
            else
                done += w;
        }
        if (error) break;
    }
    ::close(in);
    // An error from closing the written file also fails the copy, unless an earlier error is
    // already kept.
    if (::close(out) != 0 && !error) error = errno;
    if (error) ::unlink(to.c_str());
    return error;
}

} // namespace kelvora
