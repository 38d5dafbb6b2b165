#pragma once
#include <cstdint>

namespace kelvora::test {

// The system's number of this process.
std::int64_t currentProcessId();

// Whether permission bits do not stop this process: root on POSIX. False on Windows, where the
// read-only attribute holds for every account.
bool runningAsAdministrator();

} // namespace kelvora::test
