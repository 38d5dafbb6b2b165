#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_error.h"

namespace kelvora {

// A file opened with Windows-style access and share modes, enforced between processes (and
// between stations on a shared folder): a second open that the modes exclude is refused with a
// sharing violation. On POSIX the modes are open-file-description locks; on Windows they are the
// system's own, and Write access includes the right to delete, ShareWrite the permission to.
// ShareReplace alone permits a replacement by rename while the file is held: POSIX never stops
// one, Windows only when every holder shares it.
class SharedFile {
public:
    enum Access : unsigned { Read = 1, Write = 2, ReadWrite = 3 };
    enum Share : unsigned {
        ShareNone = 0,
        ShareRead = 1,
        ShareWrite = 2,
        ShareReadWrite = 3,
        ShareReplace = 4,
        ShareReadReplace = 5,
    };
    enum class Disposition { OpenExisting, OpenAlways, CreateAlways, CreateNew };

    SharedFile() = default;
    ~SharedFile();
    SharedFile(SharedFile&& other) noexcept;
    SharedFile& operator=(SharedFile&& other) noexcept;
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    // Opens `nativePath`; on failure the returned error tells why (SharingViolation when another
    // holder's modes exclude this open).
    FileError open(const std::string& nativePath, Access access, Share share, Disposition disposition);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Reads up to `size` bytes at the current position; returns the count (0 at end, -1 on error).
    long read(void* buffer, std::size_t size);
    // The same, but ending at the first read that the system answers short: on a regular file
    // that is its end, so a file smaller than `size` is read in one call, its size unasked.
    long readUntilShort(void* buffer, std::size_t size);
    // What a write must have reached before it returns: the disk (its bytes flushed), or only the
    // system, where all that matters is that the new file exists once its folder is flushed
    // (syncFolderOf). POSIX leaves the flush to the folder's then; Windows, whose folder flush
    // vouches for no file on FAT or network shares, flushes the file all the same.
    // WithNextWrite leaves the bytes to the flush of a later write on this file (Now), which takes
    // every byte written before it on both systems: a file written in pieces is flushed once.
    enum class Flush { Now, ExistenceWithFolder, WithNextWrite };
    // Writes all of `size` bytes at the current position; false on any short or failed write.
    bool writeAll(const void* data, std::size_t size, Flush flush = Flush::Now);
    bool seek(std::int64_t offset);
    bool seekEnd();
    std::int64_t position() const;
    std::int64_t size() const;
    bool truncate(std::int64_t length);
    int lastOsError() const { return lastErrno_; }
    // Gives this file the mode, owner and group of the file at `nativePath`.
    void takeOverAttributesOf(const std::string& nativePath);
    // Deletes the held file through this open (Windows deletes a held file only that way), then
    // closes it. Needs Write access. False when it could not be deleted (lastOsError() tells why).
    bool removeHeld();
    // Gives the held file the name `target` through this open (Windows renames a held file only
    // that way), replacing the file of that name in one step: a reader sees the old file or the
    // new one, and holds of the old one (this process's included) stay on it. On Windows a held
    // file is replaced only where the rename has POSIX semantics (NTFS from Windows 10 1809) and
    // every holder shares ShareReplace; elsewhere (FAT, older systems, many network shares) the
    // rename is refused while anyone holds the target. Needs Write access. 0, or the system's
    // code of the failure; the file stays open, under its new name when it succeeded.
    int renameOver(const std::string& target);

private:
    FileError openOnce(const std::string& nativePath, Access access, Share share, Disposition disposition,
                       bool& replaced);
    int fd_ = -1;
    int lastErrno_ = 0;
    std::string path_;
};

// Reads a whole file through a shared open; false when it cannot be opened.
bool readWholeFile(const std::string& nativePath, std::string& out, FileError* error = nullptr);

} // namespace kelvora
