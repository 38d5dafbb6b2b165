#include "platform/read_only_file.h"

#include <windows.h>

#include "platform/win32_text.h"

namespace kelvora {

bool ReadOnlyFile::open(const std::string& nativePath) {
    close();
    // Shared in every way, as a POSIX open is: a rewrite may rename a new file over this one.
    const HANDLE file = CreateFileW(win32::wide(nativePath).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

void ReadOnlyFile::close() {
    if (isOpen()) CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = kClosed;
}

std::size_t ReadOnlyFile::readAt(std::size_t offset, char* buffer, std::size_t room) const {
    if (!isOpen()) return 0;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    // One read at a time is at most 1 GB (DWORD counts), far more than a window asks for.
    const DWORD wanted = room < 0x40000000u ? static_cast<DWORD>(room) : 0x40000000u;
    DWORD got = 0;
    // Past the end a synchronous read at an offset fails with ERROR_HANDLE_EOF: the end, as any error.
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, wanted, &got, &at)) return 0;
    return got;
}

} // namespace kelvora
