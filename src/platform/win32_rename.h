#pragma once
// Only for the Win32 sides of the platform services.
#include <windows.h>

#include <string>

namespace kelvora::win32 {

// Renames the file open as `source` (opened with DELETE access) to `target`, replacing a file of
// that name in one step. First with POSIX semantics, which replace a file that others hold while
// sharing deletion (NTFS from Windows 10 1809); where the system or the file system has no such
// rename, with the classic one, which refuses a target that any handle holds. 0, or the Windows
// error code.
int renameHandleOver(HANDLE source, const std::string& target);

} // namespace kelvora::win32
