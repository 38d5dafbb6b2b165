#pragma once
#include <cstdint>
#include <string>

namespace kelvora {

// The identity, size and times of a file: a replacement by rename changes the identity, an edit
// in place the times and size. Times are seconds and nanoseconds since 1970.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::int64_t size = -1;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

// False when the file cannot be looked at (it is not there).
bool fileStampOf(const std::string& nativePath, FileStamp& stamp);

} // namespace kelvora
