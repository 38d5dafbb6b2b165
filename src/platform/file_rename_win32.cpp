#include "platform/file_rename.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/win32_rename.h"
#include "platform/win32_text.h"

namespace kelvora {
namespace {

// FileRenameInfoEx; the mingw-w64 headers declare it only for an NTDDI-style _WIN32_WINNT.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

int renameByHandle(HANDLE source, const std::wstring& target, FILE_INFO_BY_HANDLE_CLASS kind, DWORD flags) {
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    // Aligned for the structure; the name runs past its one-character array.
    std::vector<FILE_RENAME_INFO> storage(1 + (nameBytes + sizeof(FILE_RENAME_INFO) - 1) /
                                                  sizeof(FILE_RENAME_INFO));
    FILE_RENAME_INFO* info = storage.data();
    if (kind == kFileRenameInfoEx)
        info->Flags = flags;
    else
        info->ReplaceIfExists = flags != 0;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, target.c_str(), nameBytes + sizeof(wchar_t));
    const DWORD size = static_cast<DWORD>(offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(wchar_t));
    return ::SetFileInformationByHandle(source, kind, info, size) ? 0 : static_cast<int>(::GetLastError());
}

} // namespace

int renameOver(const std::string& from, const std::string& to) {
    // Unlike the C library's rename, this replaces an existing file, as POSIX rename does.
    if (MoveFileExW(win32::wide(from).c_str(), win32::wide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return static_cast<int>(GetLastError());
}

int win32::renameHandleOver(HANDLE source, const std::string& target) {
    // The name is resolved now, against this process's working folder, not by the file system.
    const std::wstring relative = wide(target);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            ::GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) return static_cast<int>(::GetLastError());
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n);
    }
    const int error = renameByHandle(source, full, kFileRenameInfoEx,
                                     FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS);
    // Systems before Windows 10 1809 do not know the class; FAT and many network file systems
    // refuse it. Closing a hold of the target to let the classic rename through would let another
    // writer change the old file unseen just before it is replaced.
    if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION)
        return error;
    return renameByHandle(source, full, FileRenameInfo, TRUE);
}

} // namespace kelvora
