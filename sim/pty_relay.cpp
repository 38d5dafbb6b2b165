#include "pty_relay.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace kelvora::sim {

// One pseudo-terminal: the relay reads and writes its master; the slave is held open so the line
// stays up while a program closes and reopens the port, and so that the relay can drop its input.
struct PtyRelay::End {
    int master = -1;
    int slave = -1;
    std::string link;
    ~End() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
        if (!link.empty()) ::unlink(link.c_str());
    }
};

namespace {

using End = PtyRelay::End;

bool failed(const char* what, const std::string& path) {
    std::fprintf(stderr, "relay: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    return false;
}

bool makeEnd(End& e, const std::string& link) {
    e.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (e.master < 0) return failed("posix_openpt for", link);
    char name[128];
    if (::grantpt(e.master) != 0 || ::unlockpt(e.master) != 0 ||
        ::ptsname_r(e.master, name, sizeof name) != 0)
        return failed("grantpt for", link);
    e.slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (e.slave < 0) return failed("open slave for", link);
    termios tio{};
    if (::tcgetattr(e.slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(e.slave, TCSANOW, &tio);
    }
    // Packet mode: every read starts with a byte that tells data from a flush at the slave.
    int on = 1;
    if (::ioctl(e.master, TIOCPKT, &on) != 0) return failed("packet mode for", link);
    ::fcntl(e.master, F_SETFL, ::fcntl(e.master, F_GETFL) | O_NONBLOCK);
    struct stat st {};
    if (::lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "relay: %s exists and is not a symbolic link\n", link.c_str());
            return false;
        }
        ::unlink(link.c_str());
    }
    if (::symlink(name, link.c_str()) != 0) return failed("cannot link", link);
    e.link = link;
    return true;
}

bool writeAll(int fd, const char* bytes, std::size_t n) {
    while (n > 0) {
        const ssize_t done = ::write(fd, bytes, n);
        if (done < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN) return false;
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        bytes += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

// Reads what one end sent (in packet mode) and passes it on. Returns the packet's flush bits (0 for
// data or nothing).
int pass(const End& from, const End& to) {
    char buf[4097];
    const ssize_t n = ::read(from.master, buf, sizeof buf);
    if (n <= 0) return 0;
    if (buf[0] != TIOCPKT_DATA) return buf[0] & (TIOCPKT_FLUSHREAD | TIOCPKT_FLUSHWRITE);
    writeAll(to.master, buf + 1, static_cast<std::size_t>(n - 1));
    return 0;
}

} // namespace

PtyRelay::PtyRelay() : program_(std::make_unique<End>()), simulator_(std::make_unique<End>()) {}

PtyRelay::~PtyRelay() = default;

bool PtyRelay::open(const std::string& programLink, const std::string& simulatorLink) {
    return makeEnd(*program_, programLink) && makeEnd(*simulator_, simulatorLink);
}

void PtyRelay::run(const std::atomic<bool>& quit) {
    const End& program = *program_;
    const End& simulator = *simulator_;
    while (!quit) {
        pollfd p[2] = {{simulator.master, POLLIN, 0}, {program.master, POLLIN, 0}};
        if (::poll(p, 2, 100) <= 0) continue;
        // The simulator's end first: a flush there was made before any byte the program sent
        // since, so it is handled before the simulator can answer that byte. A read returns a
        // flush before data, so what was passed on before it was sent before it; data read after
        // it may be newer and is passed on.
        if (p[0].revents & POLLIN) {
            if (pass(simulator, program) & TIOCPKT_FLUSHWRITE) ::tcflush(program.slave, TCIFLUSH);
        }
        if (p[1].revents & POLLIN) {
            if (pass(program, simulator) & TIOCPKT_FLUSHWRITE) ::tcflush(simulator.slave, TCIFLUSH);
        }
    }
}

} // namespace kelvora::sim
