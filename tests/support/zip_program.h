#pragma once

namespace kelvora::test {

// True on Windows when no Info-ZIP zip can be started from the PATH: Windows has none of its own,
// nor has Wine (its Unix zip would take Windows paths for names). Never true elsewhere, where the
// program's package brings zip along and a missing one is a fault.
bool windowsWithoutZip();

// The reason a test that needs zip gives when it is skipped.
inline constexpr const char* kNoZipProgram =
    "no Info-ZIP zip.exe on the PATH (none under Wine; installed by hand on Windows)";

} // namespace kelvora::test
