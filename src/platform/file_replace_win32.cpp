#include "platform/file_replace.h"

#include "platform/paths.h"
#include "platform/temporary_files.h"
#include "platform/win32_handle.h"
#include "platform/win32_rename.h"

#include <vector>

namespace kelvora {
namespace {

using win32::lastError;
using win32::ScopedHandle;

constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

int writeAll(HANDLE h, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const std::size_t left = content.size() - done;
        const DWORD chunk = left < (1u << 20) ? static_cast<DWORD>(left) : (1u << 20);
        DWORD n = 0;
        if (!::WriteFile(h, content.data() + done, chunk, &n, nullptr)) return lastError();
        if (n == 0) return ERROR_WRITE_FAULT;
        done += n;
    }
    return 0;
}

// The attributes a replacement takes over. Read-only is left out: the replacement must be
// writable until it is in place, and a read-only original refuses the replacement anyway.
void takeOverAttributes(HANDLE h, DWORD attributes) {
    FILE_BASIC_INFO info{}; // times left at 0: unchanged
    const DWORD kept = attributes & kKeptAttributes;
    info.FileAttributes = kept ? kept : FILE_ATTRIBUTE_NORMAL;
    ::SetFileInformationByHandle(h, FileBasicInfo, &info, sizeof info);
}

// "\\?\C:\x" and "\\?\UNC\server\share\x" in the form the rest of the program uses.
std::string withoutLongPrefix(std::string path) {
    if (path.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + path.substr(8);
    if (path.rfind("\\\\?\\", 0) == 0) return path.substr(4);
    return path;
}

} // namespace

// The system refuses to flush some folders (FAT, network shares, a folder without write access);
// there the write-through rename is what makes the change durable.
bool syncFolderOf(const std::string& file) {
    std::string folder = folderOf(file);
    if (folder.empty()) folder = ".";
    ScopedHandle dir(::CreateFileA(folder.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!dir.valid()) {
        const DWORD attributes = ::GetFileAttributesA(folder.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    if (::FlushFileBuffers(dir.get())) return true;
    const DWORD e = ::GetLastError();
    return e == ERROR_ACCESS_DENIED || e == ERROR_INVALID_FUNCTION || e == ERROR_INVALID_HANDLE;
}

void takeOverFileAttributes(int fd, const std::string& originalPath) {
    const DWORD attributes = ::GetFileAttributesA(originalPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) takeOverAttributes(win32::intToHandle(fd), attributes);
}

std::string finalLinkTarget(const std::string& nativePath) {
    const DWORD attributes = ::GetFileAttributesA(nativePath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return nativePath;
    ScopedHandle file(::CreateFileA(nativePath.c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) return nativePath;
    std::vector<char> buf(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleA(file.get(), buf.data(), static_cast<DWORD>(buf.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return nativePath;
        if (n < buf.size()) return withoutLongPrefix(std::string(buf.data(), n));
        buf.resize(n + 1);
    }
}

int replaceFileContent(const std::string& nativePath, const std::string& content, bool durable) {
    const std::string file = finalLinkTarget(nativePath);
    const DWORD original = ::GetFileAttributesA(file.c_str());

    const std::string temp = temporaryNameFor(file);
    // CREATE_ALWAYS does not follow a link planted at the temporary's name: it replaces it. The
    // temporary is renamed through this handle, which needs DELETE access.
    ScopedHandle out(::CreateFileA(temp.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                   nullptr));
    if (!out.valid()) return lastError();
    markTemporaryInUse(win32::handleToInt(out.get()));
    int error = writeAll(out.get(), content);
    if (!error && original != INVALID_FILE_ATTRIBUTES) takeOverAttributes(out.get(), original);
    if (!error && durable && !::FlushFileBuffers(out.get())) error = lastError();
    if (!error) error = win32::renameHandleOver(out.get(), file);
    if (error) {
        FILE_DISPOSITION_INFO gone{};
        gone.DeleteFile = TRUE;
        ::SetFileInformationByHandle(out.get(), FileDispositionInfo, &gone, sizeof gone);
        return error;
    }
    ::CloseHandle(out.release());
    // The rename itself must reach the disk too.
    if (durable) syncFolderOf(file);
    return 0;
}

} // namespace kelvora
