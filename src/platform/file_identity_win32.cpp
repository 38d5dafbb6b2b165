/*
 * Identifies a file by its volume serial number and 64-bit file index, read through a handle
 * opened only for metadata.
 */
#include "platform/file_identity.h"

#include <windows.h>

#include "platform/win32_text.h"

namespace kelvora {

bool identifyFile(const std::string& nativePath, FileIdentity& identity) {
    // No data access: asks for the file's information without meeting another holder's share modes.
    const HANDLE file = CreateFileW(win32::wide(nativePath).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // The open uses backup semantics, so a folder can be identified as well as a file.
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known) return false;
    identity.volume = info.dwVolumeSerialNumber;
    // The index comes in two 32-bit halves, joined high then low.
    identity.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

} // namespace kelvora
