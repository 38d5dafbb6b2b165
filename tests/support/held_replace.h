#pragma once
#include <string>

namespace kelvora::test {

// Whether a file in `folder` can be replaced by a rename while its writer holds it (see
// SharedFile::renameOver): always on POSIX; on Windows only where the rename has POSIX semantics,
// which Wine 8 lacks.
bool heldFilesAreReplaceable(const std::string& folder);

// Under Wine, whether it refuses to replace a held file in `folder`: a test whose rewrite holds
// the file it replaces skips there. Never true elsewhere: on Windows itself the refusal is a fault.
bool wineRefusesHeldReplace(const std::string& folder);

// The reason a test that needs it gives when it is skipped.
inline constexpr const char* kNoHeldReplace =
    "this file system replaces no held file (Windows without POSIX rename semantics, Wine 8): "
    "the rewrite is refused, as Win32SharedFile.RenamingOverAHeldFileReplacesItOrIsRefusedWhole shows";

} // namespace kelvora::test
