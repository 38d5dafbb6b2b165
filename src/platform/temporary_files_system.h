#pragma once
// What the operating system side of the temporary files provides to the shared part.
#include <string>
#include <string_view>

#include "platform/temporary_files.h"

namespace kelvora::temporary_files {

// The characters that end a folder in a path.
extern const char* const kPathSeparators;

// 8 lower-case hex digits of FNV-1a.
std::string hash8(std::string_view text);

// Whether the process that `owner` names still runs (same id, same start).
bool writerRuns(const TemporaryOwner& owner);

// Whether another open file holds the marking lock (or denies others the file).
bool lockedByAnyone(const std::string& path);

} // namespace kelvora::temporary_files
