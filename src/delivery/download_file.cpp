#include "delivery/download_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

namespace kelvora {
namespace {

void putU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

std::uint16_t getU16(std::string_view in, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                      (static_cast<unsigned char>(in[at + 1]) << 8));
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::string encodeDownloadFile(std::uint16_t stepTotal, const std::vector<DownloadEntry>& entries) {
    std::string out;
    out.reserve(4 + entries.size() * kDownloadEntrySize);
    putU16(out, stepTotal);
    putU16(out, static_cast<std::uint16_t>(entries.size()));
    for (const DownloadEntry& e : entries) {
        std::string field = e.name.substr(0, kDownloadNameField - 1);
        field.resize(kDownloadNameField, '\0');
        out += field;
        out.push_back(static_cast<char>(e.database));
    }
    return out;
}

DownloadFileContent decodeDownloadFile(std::string_view bytes) {
    DownloadFileContent c;
    if (bytes.size() < 4) {
        c.whole = bytes.empty();
        return c;
    }
    c.stepTotal = getU16(bytes, 0);
    c.count = getU16(bytes, 2);
    for (std::size_t i = 0; i < c.count; ++i) {
        const std::size_t at = 4 + i * kDownloadEntrySize;
        if (bytes.size() - 4 < (i + 1) * kDownloadEntrySize) {
            c.whole = false;
            break;
        }
        const std::string_view field = bytes.substr(at, kDownloadNameField);
        const std::size_t end = field.find('\0');
        const auto database = static_cast<unsigned char>(bytes[at + kDownloadNameField]);
        if (end == std::string_view::npos || database > 1) {
            c.whole = false;
            break;
        }
        c.entries.push_back({std::string(field.substr(0, end)), static_cast<std::uint8_t>(database)});
    }
    return c;
}

bool readDownloadFile(const std::string& path, DownloadFileContent& content) {
    const int fd = ::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string bytes;
    char buffer[8192];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) return false;
    content = decodeDownloadFile(bytes);
    return true;
}

bool replaceFileWhole(const std::string& path, std::string_view bytes) {
    const std::string target = nativePath(path);
    const std::string folder = folderOf(target);
    std::string temp = (folder.empty() ? std::string() : folder + "/") + ".dltreat-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    ::fchmod(fd, 0644); // mkstemp's 0600 would hide the list from other users of the station
    // Written and flushed to the disk before it takes the file's name.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0) return true;
    if (ok) error = errno;
    ::unlink(temp.c_str());
    errno = error;
    return false;
}

} // namespace kelvora
