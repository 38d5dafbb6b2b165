#pragma once
#include <cstdint>
#include <string>

namespace kelvora {

// Which file a path names: the same pair means the same file, whatever names it has. A file
// replaced by a rename gets another.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `nativePath` (a link is followed); false when it cannot be looked at.
bool identifyFile(const std::string& nativePath, FileIdentity& identity);

} // namespace kelvora
