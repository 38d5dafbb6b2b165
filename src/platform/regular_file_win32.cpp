#include "platform/regular_file.h"

#include "platform/win32_handle.h"

namespace kelvora {
namespace {

using win32::lastError;
using win32::ScopedHandle;

// What the POSIX side reports as EINVAL: the name is not a file on a disk.
constexpr int kNotRegular = ERROR_INVALID_PARAMETER;

// Opens a file for reading beside any other holder; devices, pipes and folders are refused
// (a folder does not open without backup semantics, a device is not a disk file).
int openRegular(const std::string& path, ScopedHandle& out) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return kNotRegular;
    HANDLE h =
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return lastError();
    ScopedHandle held(h);
    if (::GetFileType(h) != FILE_TYPE_DISK) return kNotRegular;
    out.reset(held.release());
    return 0;
}

} // namespace

int readRegularFile(const std::string& nativePath, std::size_t maxBytes, std::string& out) {
    out.clear();
    ScopedHandle file(INVALID_HANDLE_VALUE);
    if (const int error = openRegular(nativePath, file)) return error;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) return lastError();
    const auto bytes = static_cast<std::size_t>(size.QuadPart > 0 ? size.QuadPart : 0);
    out.resize(bytes < maxBytes ? bytes : maxBytes);
    std::size_t done = 0;
    int error = 0;
    while (done < out.size()) {
        const std::size_t chunk = out.size() - done < (1u << 20) ? out.size() - done : (1u << 20);
        DWORD n = 0;
        if (!::ReadFile(file.get(), out.data() + done, static_cast<DWORD>(chunk), &n, nullptr)) {
            error = lastError();
            break;
        }
        if (n == 0) break;
        done += n;
    }
    out.resize(done);
    return error;
}

bool isPlainRegularFile(const std::string& nativePath) {
    const DWORD attributes = ::GetFileAttributesA(nativePath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

int copyToNewFile(const std::string& from, const std::string& to) {
    ScopedHandle in(INVALID_HANDLE_VALUE);
    if (const int error = openRegular(from, in)) return error;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(in.get(), &info)) return lastError();
    // CREATE_NEW fails on anything standing at the name, a link included, so none is followed.
    ScopedHandle out(
        ::CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.valid()) return lastError();
    int error = 0;
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(in.get(), buffer, sizeof buffer, &n, nullptr)) {
            error = lastError();
            break;
        }
        if (n == 0) break;
        DWORD written = 0;
        if (!::WriteFile(out.get(), buffer, n, &written, nullptr) || written != n) {
            error = written != n && ::GetLastError() == 0 ? ERROR_WRITE_FAULT : lastError();
            break;
        }
    }
    ::CloseHandle(out.release());
    if (error) {
        ::DeleteFileA(to.c_str());
        return error;
    }
    // The read-only attribute stands for the permission bits.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        ::SetFileAttributesA(to.c_str(), FILE_ATTRIBUTE_READONLY);
    return 0;
}

} // namespace kelvora
