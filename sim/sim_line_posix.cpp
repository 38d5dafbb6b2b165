/*
 * Implements the simulator's end of the line on POSIX as the master of a pseudo-terminal whose
 * slave path the program opens. open() makes the pair, sets the slave raw and the master
 * nonblocking, and on any failed step closes whatever was opened. read() polls the master and
 * write() hands bytes straight to it. The master descriptor is atomic so that a close() from
 * another thread makes later reads and writes see -1.
 */
#include "sim_line.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace kelvora::sim {

struct SimLine::Device {
    // Atomic because close() may come from a thread other than the reader's; the exchange in
    // close() lets only one caller close the descriptor.
    std::atomic<int> masterFd{-1};
    int slaveFd = -1;
};

SimLine::SimLine() : device_(std::make_unique<Device>()) {}

SimLine::~SimLine() {
    close();
}

bool SimLine::open(std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        close();
        return false;
    };
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return fail("posix_openpt");
    // Stored before the remaining steps so that fail()'s close() releases it if one of them fails.
    device_->masterFd = master;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0) return fail("grantpt");
    char name[128];
    if (::ptsname_r(master, name, sizeof name) != 0) return fail("ptsname");
    programDevice_ = name;
    // Held open so the line stays up while the program closes and reopens its side.
    device_->slaveFd = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (device_->slaveFd < 0) return fail("open slave");
    termios tio{};
    if (::tcgetattr(device_->slaveFd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(device_->slaveFd, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    return true;
}

void SimLine::close() {
    const int master = device_->masterFd.exchange(-1);
    if (master >= 0) ::close(master);
    if (device_->slaveFd >= 0) ::close(device_->slaveFd);
    device_->slaveFd = -1;
}

bool SimLine::isOpen() const {
    return device_->masterFd >= 0;
}

std::string SimLine::read(std::size_t max, int waitMs) {
    const int fd = device_->masterFd;
    if (fd < 0) {
        // With no line, it still waits the full time so the caller's read loop does not spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        return {};
    }
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, waitMs);
    if (r <= 0) return {};
    if (!(p.revents & POLLIN)) {
        // Nobody holds the program's side: wait rather than spin on the hang-up.
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        return {};
    }
    std::string out(max, '\0');
    const ssize_t n = ::read(fd, out.data(), max);
    // A read error or a zero-byte read gives an empty string, the same as "none came".
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

long SimLine::write(const char* bytes, std::size_t n) {
    const int fd = device_->masterFd;
    if (fd < 0) return -1;
    const ssize_t done = ::write(fd, bytes, n);
    if (done >= 0) return static_cast<long>(done);
    // The master is nonblocking: a full buffer (EAGAIN) or an interrupted call counts as taking
    // nothing for now, so the caller can retry.
    return errno == EAGAIN || errno == EINTR ? 0 : -1;
}

void SimLine::prepareThread() {
    // The default timer slack would stretch each of pacing's one-millisecond sleeps.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

} // namespace kelvora::sim
