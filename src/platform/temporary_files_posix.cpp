/*
 * Supplies the Linux side of the temporary-file owners: the machine token from /etc/machine-id or
 * the host name, the boot token from the kernel's boot id, and process start times from /proc.
 * writerRuns and lockedByAnyone answer the shared code's questions about a found temporary, and
 * markTemporaryInUse takes the write lock that lockedByAnyone looks for.
 */
#include "platform/temporary_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/temporary_files_system.h"

namespace kelvora {
namespace temporary_files {

const char* const kPathSeparators = "/";

namespace {

// A file that cannot be opened gives an empty line.
std::string firstLine(const char* file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string machineToken() {
    std::string id = firstLine("/etc/machine-id");
    if (id.empty()) {
        char host[256] = {};
        // One byte less than the zeroed buffer keeps a terminating zero even when the name is cut.
        if (::gethostname(host, sizeof host - 1) == 0) id = host;
    }
    return hash8(id);
}

// Field 22 of /proc/<pid>/stat, after the command name in parentheses (which may hold blanks).
bool processStart(long pid, unsigned long long& start) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat", std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string stat = ss.str();
    // The last ')' ends the command name even when that name holds ')' or blanks.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // The text after ')' starts at field 3, so reading fields 3 to 22 leaves field 22 in `field`.
    for (int i = 3; i <= 22; ++i) {
        if (!(fields >> field)) return false;
    }
    try {
        start = std::stoull(field);
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace

bool writerRuns(const TemporaryOwner& owner) {
    unsigned long long start = 0;
    // No process with that id, or one with a different start time (the id reused), counts as gone.
    return owner.pid > 0 && processStart(owner.pid, start) && start == owner.start;
}

// True when another open file holds a lock anywhere in the file.
bool lockedByAnyone(const std::string& path) {
    // O_NOFOLLOW refuses a symbolic link and O_NONBLOCK keeps the open from waiting on a special
    // file; an open that fails counts as not locked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    // Open-file-description locks conflict across descriptions, so this fresh open sees a writer's
    // lock even when the writer is this process. F_UNLCK comes back only when no lock would block
    // a write lock over the whole file.
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

} // namespace temporary_files

TemporaryOwner currentTemporaryOwner() {
    using namespace temporary_files;
    TemporaryOwner o;
    o.machine = machineToken();
    o.boot = hash8(firstLine("/proc/sys/kernel/random/boot_id"));
    o.pid = static_cast<long>(::getpid());
    // If /proc cannot be read, start stays 0.
    processStart(o.pid, o.start);
    return o;
}

// A write lock from offset 0 with length 0 covers the whole file however far it grows.
void markTemporaryInUse(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    ::fcntl(fd, F_OFD_SETLK, &fl); // a folder without locks still has the name to go by
}

} // namespace kelvora
