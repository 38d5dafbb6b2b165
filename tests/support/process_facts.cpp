/*
 * Reports this process's id and whether it runs as root; on Windows the administrator check always
 * gives false.
 */
#include "support/process_facts.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kelvora::test {

#ifdef _WIN32
std::int64_t currentProcessId() {
    return static_cast<std::int64_t>(GetCurrentProcessId());
}

bool runningAsAdministrator() {
    return false;
}
#else
std::int64_t currentProcessId() {
    return static_cast<std::int64_t>(::getpid());
}

bool runningAsAdministrator() {
    // An effective user id of 0 means root.
    return ::geteuid() == 0;
}
#endif

} // namespace kelvora::test
