/*
 * Opens, locks, configures and drives a serial line through POSIX calls. open() takes the device
 * non-blocking, with an exclusive flock and TIOCEXCL, and configure() makes reads return at once.
 * All waiting happens in poll(): writeAll() polls for room until its deadline, and fill() polls
 * for input, then drains the descriptor into arrived(). A hang-up seen by either sets hungUp_,
 * after which fill() no longer reads.
 */
#include "platform/serial_port.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kelvora {
namespace {

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

SerialOpenResult SerialPort::open(const std::string& device, int* osError) {
    close();
    hungUp_ = false;
    // O_NONBLOCK makes read and write return EAGAIN instead of waiting, so every wait is a bounded
    // poll. O_NOCTTY keeps the line from becoming this process's controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (osError) *osError = e;
        // A device node with no hardware behind it (EIO, ENXIO) does not exist either.
        if (e == ENOENT || e == ENXIO || e == ENODEV || e == EIO) return SerialOpenResult::NotFound;
        if (e == EBUSY || e == EWOULDBLOCK) return SerialOpenResult::Busy;
        if (e == EACCES || e == EPERM) return SerialOpenResult::NoPermission;
        return SerialOpenResult::Failed;
    }
    // A second holder makes this fail with EWOULDBLOCK; the descriptor is closed so no half-held
    // port remains.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        if (osError) *osError = e;
        return SerialOpenResult::Busy;
    }
    // Some pseudo-terminals refuse exclusive mode; the flock above still keeps others out.
    (void)::ioctl(fd, TIOCEXCL);
    fd_ = fd;
    return SerialOpenResult::Ok;
}

SerialConfigResult SerialPort::configure() {
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) return SerialConfigResult::GetStateFailed;
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // VMIN and VTIME of 0 make a read return what is there, possibly nothing, at once.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, B9600) != 0 || ::cfsetospeed(&tio, B9600) != 0)
        return SerialConfigResult::SetStateFailed;
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) return SerialConfigResult::SetStateFailed;
    return SerialConfigResult::Ok;
}

void SerialPort::close() {
    if (fd_ >= 0) {
        // The exclusive flag outlives this descriptor while another one is open (a simulator).
        (void)::ioctl(fd_, TIOCNXCL);
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    fd_ = -1;
    // Bytes still pending are counted as consumed, so the positions stay consistent across a
    // reopen.
    dropPending(pending_.size());
}

void SerialPort::purge() {
    if (fd_ < 0) return;
    ::tcflush(fd_, TCIOFLUSH);
    dropPending(pending_.size());
}

bool SerialPort::writeAll(const std::string& bytes) {
    if (fd_ < 0) return false;
    // Example: 5 bytes allow 10*5 + 10 = 60 ms in all.
    const auto deadline = Clock::now() + std::chrono::milliseconds(10 * static_cast<int>(bytes.size()) + 10);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            if (errno == EIO) hungUp_ = true;
            return false;
        }
        // EAGAIN, or a write of nothing, means the output queue is full: wait for room, but only
        // for the time left.
        const int left = msLeft(deadline);
        if (left == 0) return false;
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, left) <= 0) return false;
        if (p.revents & (POLLHUP | POLLERR)) {
            hungUp_ = true;
            return false;
        }
    }
    return true;
}

bool SerialPort::fill(int waitMs) {
    if (fd_ < 0 || hungUp_) return false;
    pollfd p{fd_, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, waitMs);
    } while (r < 0 && errno == EINTR);
    // A time-out or poll failure leaves pending_ as it was.
    if (r <= 0) return false;
    if (!(p.revents & POLLIN)) {
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) hungUp_ = true;
        return false;
    }
    bool got = false;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            arrived(buf, static_cast<std::size_t>(n));
            got = true;
            // A full buffer may mean more is queued, so read again; a short one means the queue is
            // drained.
            if (n < static_cast<ssize_t>(sizeof buf)) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 on a tty means the other end went away; EAGAIN only means the queue is
        // empty.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) hungUp_ = true;
        break;
    }
    return got;
}

} // namespace kelvora
