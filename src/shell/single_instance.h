#pragma once

namespace kelvora {

inline constexpr const char* kInstanceMutexName = "Global\\{3b7e61c2-9d45-4f1a-8c20-5e9a7d14b6f3}";

// Takes the machine-wide single-instance lock for the life of the process. When another copy
// holds it: beeps, shows string 10 and returns false (the caller ends with exit code 0).
bool claimSingleInstance();

} // namespace kelvora
