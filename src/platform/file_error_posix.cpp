/*
 * Maps errno values to the FileErrorKind categories and turns a code into the system's message
 * text.
 */
#include "platform/file_error.h"

#include <cerrno>
#include <cstring>

namespace kelvora {

FileError classifyErrno(int e) {
    switch (e) {
    case 0:
        return {FileErrorKind::None, 0};
    case ENOENT:
    // ENOTDIR means a path component is not a folder, which is counted as not found.
    case ENOTDIR:
        return {FileErrorKind::NotFound, e};
    case EACCES:
    case EPERM:
        return {FileErrorKind::AccessDenied, e};
    case EROFS:
        return {FileErrorKind::ReadOnly, e};
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
        return {FileErrorKind::SharingViolation, e};
    default:
        return {FileErrorKind::Other, e};
    }
}

std::string systemErrorText(int osCode) {
    char buf[256];
    // GNU strerror_r may return a static string instead of filling buf.
    const char* text = strerror_r(osCode, buf, sizeof buf);
    return text ? text : "";
}

} // namespace kelvora
