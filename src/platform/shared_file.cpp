/*
 * Handles the lifetime and moves of SharedFile, whose descriptor only one object closes, and
 * readWholeFile().
 */
#include "platform/shared_file.h"

namespace kelvora {

SharedFile::~SharedFile() {
    close();
}

SharedFile::SharedFile(SharedFile&& other) noexcept
    : fd_(other.fd_), lastErrno_(other.lastErrno_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

SharedFile& SharedFile::operator=(SharedFile&& other) noexcept {
    if (this != &other) {
        // Closes the file held here first; the self-check keeps a self-move from closing the one
        // being taken over.
        close();
        fd_ = other.fd_;
        lastErrno_ = other.lastErrno_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

bool readWholeFile(const std::string& nativePath, std::string& out, FileError* error) {
    SharedFile f;
    const FileError e = f.open(nativePath, SharedFile::Read, SharedFile::ShareReadWrite,
                               SharedFile::Disposition::OpenExisting);
    if (error) *error = e;
    if (e) return false;
    out.clear();
    char buf[65536];
    long n;
    while ((n = f.read(buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    // True only when the last read hit the end; a failed read gives false, leaving what was read
    // so far in `out`.
    return n == 0;
}

} // namespace kelvora
