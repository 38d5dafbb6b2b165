/*
 * Opens a file by path on Windows with chosen access and share modes and keeps its handle in the
 * int that the POSIX side uses for a descriptor. open repeats openOnce until the handle it gets is
 * still the file the path names, so a rename racing with the open is never taken as the held file.
 * Once open, reads and writes go in chunks of at most 1 MiB, and seeks, size and truncation act on
 * the one file pointer. removeHeld and renameOver act through the held handle, not the path, and
 * removeHeld also closes it.
 */
#include "platform/shared_file.h"

#include "platform/file_replace.h"
#include "platform/win32_handle.h"
#include "platform/win32_rename.h"

namespace kelvora {
namespace {

using win32::intToHandle;
using win32::ScopedHandle;

// Used for the identity check so that the look conflicts with no holder's share mode, whatever
// modes the holder chose.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Fills the volume serial number and the 64-bit file index, which together tell one file from
// another on the same machine.
bool identityOf(HANDLE h, BY_HANDLE_FILE_INFORMATION& info) {
    return ::GetFileInformationByHandle(h, &info) != 0;
}

// Whether the open file is still the one the path names. No access is asked for the look, so it
// conflicts with no holder's share mode.
bool pathStillNames(HANDLE held, const std::string& path) {
    ScopedHandle named(::CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    // Any failure, including the path no longer existing, counts as "replaced", so the caller
    // retries.
    if (!named.valid() || !identityOf(held, a) || !identityOf(named.get(), b)) return false;
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

} // namespace

FileError SharedFile::open(const std::string& nativePath, Access access, Share share,
                           Disposition disposition) {
    // Releases any handle held before, even when the new open then fails.
    close();
    // A file replaced by a rename may be opened as the one the path named a moment before: its
    // share modes would guard nothing. The open is repeated until it holds the file the path names.
    constexpr int kAttempts = 20;
    FileError e;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        bool replaced = false;
        // A failed open is returned at once; only a handle to a file that is no longer the named
        // one leads to another try.
        e = openOnce(nativePath, access, share, disposition, replaced);
        if (!replaced) return e;
    }
    // All 20 attempts found the path renamed under them; this is reported as a sharing violation
    // with that code stored.
    lastErrno_ = ERROR_SHARING_VIOLATION;
    return {FileErrorKind::SharingViolation, lastErrno_};
}

FileError SharedFile::openOnce(const std::string& nativePath, Access access, Share share,
                               Disposition disposition, bool& replaced) {
    replaced = false;
    DWORD desired = 0;
    if (access & Read) desired |= GENERIC_READ;
    // Writing includes replacing and deleting the file, which Windows asks for as DELETE access.
    if (access & Write) desired |= GENERIC_WRITE | DELETE;
    DWORD shareMode = 0;
    if (share & ShareRead) shareMode |= FILE_SHARE_READ;
    // Sharing writes also shares deletion, so another writer can replace the file, matching the
    // DELETE access that Write asks for.
    if (share & ShareWrite) shareMode |= FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    if (share & ShareReplace) shareMode |= FILE_SHARE_DELETE;
    DWORD creation = OPEN_EXISTING;
    switch (disposition) {
    case Disposition::OpenExisting:
        creation = OPEN_EXISTING;
        break;
    case Disposition::OpenAlways:
        creation = OPEN_ALWAYS;
        break;
    case Disposition::CreateAlways:
        // Truncating at open with CREATE_ALWAYS would empty a file that a racing rename may
        // already have swapped out; SetEndOfFile below cuts it only after the identity check
        // passes.
        creation = OPEN_ALWAYS; // truncated once it is known to be the file the path names
        break;
    case Disposition::CreateNew:
        creation = CREATE_NEW;
        break;
    }
    const HANDLE h = ::CreateFileA(nativePath.c_str(), desired, shareMode, nullptr, creation,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        lastErrno_ = win32::lastError();
        // Access denied on a write is told apart: a file with the read-only attribute gives
        // ReadOnly; anything else, such as a share conflict, goes to classifyErrno.
        if (lastErrno_ == ERROR_ACCESS_DENIED && (access & Write)) {
            const DWORD attributes = ::GetFileAttributesA(nativePath.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
                return {FileErrorKind::ReadOnly, lastErrno_};
        }
        return classifyErrno(lastErrno_);
    }
    if (!pathStillNames(h, nativePath)) {
        ::CloseHandle(h);
        // No error is returned; the caller sees replaced and tries again.
        replaced = true;
        return {};
    }
    // The fresh handle's pointer is at 0, so SetEndOfFile empties the file.
    if (disposition == Disposition::CreateAlways && !::SetEndOfFile(h)) {
        lastErrno_ = win32::lastError();
        ::CloseHandle(h);
        return classifyErrno(lastErrno_);
    }
    // path_ changes only on success, so a failed open leaves the old path.
    fd_ = win32::handleToInt(h);
    path_ = nativePath;
    return {};
}

void SharedFile::close() {
    if (fd_ >= 0) ::CloseHandle(intToHandle(fd_));
    fd_ = -1;
}

long SharedFile::read(void* buffer, std::size_t size) {
    if (fd_ < 0) return -1;
    std::size_t got = 0;
    auto* p = static_cast<char*>(buffer);
    while (got < size) {
        const std::size_t left = size - got;
        DWORD n = 0;
        // Asks at most 1 MiB each call; for 3 MiB that is three calls. Bytes read before an error
        // are returned; -1 only when none were.
        if (!::ReadFile(intToHandle(fd_), p + got, left < (1u << 20) ? static_cast<DWORD>(left) : (1u << 20),
                        &n, nullptr)) {
            lastErrno_ = win32::lastError();
            return got ? static_cast<long>(got) : -1;
        }
        // A zero-byte read is end of file, so fewer than `size` bytes come back.
        if (n == 0) break;
        got += n;
    }
    return static_cast<long>(got);
}

long SharedFile::readUntilShort(void* buffer, std::size_t size) {
    if (fd_ < 0) return -1;
    std::size_t got = 0;
    auto* p = static_cast<char*>(buffer);
    while (got < size) {
        const std::size_t left = size - got;
        const DWORD ask = left < (1u << 20) ? static_cast<DWORD>(left) : (1u << 20);
        DWORD n = 0;
        if (!::ReadFile(intToHandle(fd_), p + got, ask, &n, nullptr)) {
            lastErrno_ = win32::lastError();
            return got ? static_cast<long>(got) : -1;
        }
        got += n;
        // Unlike read, this stops at the first short read (end of file or a pipe that gave less),
        // not only at a zero-byte one.
        if (n < ask) break;
    }
    return static_cast<long>(got);
}

bool SharedFile::writeAll(const void* data, std::size_t size, Flush flush) {
    if (fd_ < 0) return false;
    const auto* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const std::size_t left = size - done;
        DWORD n = 0;
        if (!::WriteFile(intToHandle(fd_), p + done,
                         left < (1u << 20) ? static_cast<DWORD>(left) : (1u << 20), &n, nullptr)) {
            lastErrno_ = win32::lastError();
            return false;
        }
        // A write that reports success but moves no bytes would loop forever, so it fails with a
        // write-fault code.
        if (n == 0) {
            lastErrno_ = ERROR_WRITE_FAULT;
            return false;
        }
        done += n;
    }
    // Every flush choice other than WithNextWrite pushes the data to disk before returning.
    if (flush != Flush::WithNextWrite && !::FlushFileBuffers(intToHandle(fd_))) {
        lastErrno_ = win32::lastError();
        return false;
    }
    return true;
}

bool SharedFile::seek(std::int64_t offset) {
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    return fd_ >= 0 && offset >= 0 && ::SetFilePointerEx(intToHandle(fd_), to, nullptr, FILE_BEGIN);
}

bool SharedFile::seekEnd() {
    return fd_ >= 0 && ::SetFilePointerEx(intToHandle(fd_), LARGE_INTEGER{}, nullptr, FILE_END);
}

std::int64_t SharedFile::position() const {
    LARGE_INTEGER at{};
    // Moving by zero from the current place reads back the pointer without changing it.
    if (fd_ < 0 || !::SetFilePointerEx(intToHandle(fd_), LARGE_INTEGER{}, &at, FILE_CURRENT)) return -1;
    return at.QuadPart;
}

std::int64_t SharedFile::size() const {
    LARGE_INTEGER size{};
    if (fd_ < 0 || !::GetFileSizeEx(intToHandle(fd_), &size)) return -1;
    return size.QuadPart;
}

// The end of the file moves; the position stays where it was.
bool SharedFile::truncate(std::int64_t length) {
    // The position is saved before the cut so that it can be restored afterwards; a closed file
    // gives -1 and fails here.
    const std::int64_t at = position();
    if (at < 0 || length < 0 || !seek(length)) return false;
    const bool cut = ::SetEndOfFile(intToHandle(fd_)) != 0;
    if (!cut) lastErrno_ = win32::lastError();
    // Fails when either the cut or the return to the old position fails.
    return seek(at) && cut;
}

void SharedFile::takeOverAttributesOf(const std::string& nativePath) {
    if (fd_ >= 0) takeOverFileAttributes(fd_, nativePath);
}

bool SharedFile::removeHeld() {
    if (fd_ < 0) return false;
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    const bool removed = ::SetFileInformationByHandle(intToHandle(fd_), FileDispositionInfo, &disposition,
                                                      sizeof disposition) != 0;
    if (!removed) lastErrno_ = win32::lastError();
    // The delete takes effect when the last handle to the file closes; closing here gives up this
    // process's handle whether or not the mark succeeded.
    close(); // the file goes with the last handle
    return removed;
}

int SharedFile::renameOver(const std::string& target) {
    if (fd_ < 0) return ERROR_INVALID_HANDLE;
    const int error = win32::renameHandleOver(intToHandle(fd_), target);
    if (error) {
        lastErrno_ = error;
        return error;
    }
    // Only after a successful rename does the held path follow the file.
    path_ = target;
    return 0;
}

} // namespace kelvora
