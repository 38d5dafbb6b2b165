#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvora {

// A file opened for reading at any offset, without a shared read position: scans of the same
// open file never disturb each other.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile() { close(); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool open(const std::string& nativePath);
    void close();
    bool isOpen() const { return handle_ != kClosed; }

    // Reads up to `room` bytes at `offset`; the count read (0 at the end, and on an error: an
    // unreadable rest counts as the end of the file).
    std::size_t readAt(std::size_t offset, char* buffer, std::size_t room) const;

private:
    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t handle_ = kClosed; // a descriptor, or a handle on Windows
};

} // namespace kelvora
