/*
 * Maps Windows error codes to FileErrorKind and fetches the system's message text for a code.
 */
#include "platform/file_error.h"

#include <windows.h>

namespace kelvora {

FileError classifyErrno(int e) {
    switch (static_cast<DWORD>(e)) {
    case 0:
        return {FileErrorKind::None, 0};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    // A missing drive, network path or share is counted as not found, like a missing file.
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return {FileErrorKind::NotFound, e};
    case ERROR_ACCESS_DENIED:
        return {FileErrorKind::AccessDenied, e};
    case ERROR_WRITE_PROTECT:
        return {FileErrorKind::ReadOnly, e};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return {FileErrorKind::SharingViolation, e};
    default:
        return {FileErrorKind::Other, e};
    }
}

std::string systemErrorText(int osCode) {
    char* text = nullptr;
    // The system allocates the buffer and stores its address in `text`; n is the character count
    // without the terminator, zero on failure.
    const DWORD n = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(osCode), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text),
        0, nullptr);
    std::string out = n && text ? std::string(text, n) : std::string();
    // The allocated buffer must be given back with LocalFree.
    if (text) ::LocalFree(text);
    // The system's messages end with a line break.
    while (!out.empty() && (out.back() == '\r' || out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

} // namespace kelvora
