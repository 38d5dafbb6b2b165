#pragma once
#include <string>

namespace kelvora {

// The Windows error conditions that the system reacts to, with the operating system's own code.
enum class FileErrorKind { None, NotFound, AccessDenied, ReadOnly, SharingViolation, Other };

struct FileError {
    FileErrorKind kind = FileErrorKind::None;
    int osCode = 0; // errno on POSIX, GetLastError() on Windows
    explicit operator bool() const { return kind != FileErrorKind::None; }
};

// Sorts an operating-system code (errno, or a Windows error code on Windows).
FileError classifyErrno(int errnoValue);

// The system's text for an operating-system code.
std::string systemErrorText(int osCode);

} // namespace kelvora
