#include "platform/temporary_files.h"

#include "platform/temporary_files_system.h"
#include "platform/win32_handle.h"

namespace kelvora {
namespace temporary_files {

const char* const kPathSeparators = "\\/";

namespace {

std::string machineToken() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    if (!::GetComputerNameA(name, &size)) size = 0;
    return hash8(std::string_view(name, size));
}

unsigned long long fileTimeValue(const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// The moment of the last boot, to the minute: the system time less the time since the boot.
std::string bootToken() {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const unsigned long long seconds = fileTimeValue(now) / 10000000ull - ::GetTickCount64() / 1000ull;
    return hash8(std::to_string((seconds + 30) / 60));
}

// The creation time of a running process (100 ns units since 1601); false when it has ended.
bool processStart(unsigned long pid, unsigned long long& start) {
    win32::ScopedHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process.valid()) return false;
    DWORD exitCode = 0;
    if (!::GetExitCodeProcess(process.get(), &exitCode) || exitCode != STILL_ACTIVE) return false;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) return false;
    start = fileTimeValue(created);
    return true;
}

} // namespace

bool writerRuns(const TemporaryOwner& owner) {
    unsigned long long start = 0;
    return owner.pid > 0 && processStart(static_cast<unsigned long>(owner.pid), start) &&
           start == owner.start;
}

// A writer holds its temporary with a lock over every byte; a file that cannot even be opened
// beside its holder, for the deletion a cleaner would make, is in use as well (a writer's
// SharedFile hold, which takes no lock).
bool lockedByAnyone(const std::string& path) {
    win32::ScopedHandle file(::CreateFileA(path.c_str(), GENERIC_READ | DELETE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) return ::GetLastError() == ERROR_SHARING_VIOLATION;
    OVERLAPPED at{};
    if (!::LockFileEx(file.get(), LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &at))
        return ::GetLastError() == ERROR_LOCK_VIOLATION;
    ::UnlockFileEx(file.get(), 0, MAXDWORD, MAXDWORD, &at);
    return false;
}

} // namespace temporary_files

TemporaryOwner currentTemporaryOwner() {
    using namespace temporary_files;
    TemporaryOwner o;
    o.machine = machineToken();
    o.boot = bootToken();
    o.pid = static_cast<long>(::GetCurrentProcessId());
    processStart(::GetCurrentProcessId(), o.start);
    return o;
}

void markTemporaryInUse(int fd) {
    OVERLAPPED at{};
    // A folder without locks still has the name to go by.
    ::LockFileEx(win32::intToHandle(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                 MAXDWORD, &at);
}

} // namespace kelvora
