/*
 * Encodes and decodes the download file and reads or replaces it on disk. The file starts with two
 * little-endian 16-bit values, the step total and the entry count. Fixed-size entries follow, each
 * a NUL-padded name field and one database byte. Decoding keeps every complete, valid entry and
 * marks the content as not whole at the first bad or missing one. On failure, the file functions
 * return false and put the error code in errno.
 */
#include "delivery/download_file.h"

#include <cerrno>

#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace kelvora {
namespace {

void putU16(std::string& out, std::uint16_t v) {
    // Low byte first: 0x1234 is written as 0x34 then 0x12.
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

std::uint16_t getU16(std::string_view in, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                      (static_cast<unsigned char>(in[at + 1]) << 8));
}

} // namespace

std::string encodeDownloadFile(std::uint16_t stepTotal, const std::vector<DownloadEntry>& entries) {
    std::string out;
    out.reserve(4 + entries.size() * kDownloadEntrySize);
    putU16(out, stepTotal);
    putU16(out, static_cast<std::uint16_t>(entries.size()));
    for (const DownloadEntry& e : entries) {
        // The name is cut one byte short of the field, so at least one NUL remains; decoding
        // depends on it.
        std::string field = e.name.substr(0, kDownloadNameField - 1);
        field.resize(kDownloadNameField, '\0');
        out += field;
        out.push_back(static_cast<char>(e.database));
    }
    return out;
}

DownloadFileContent decodeDownloadFile(std::string_view bytes) {
    DownloadFileContent c;
    // An empty file counts as whole, while one to three bytes do not.
    if (bytes.size() < 4) {
        c.whole = bytes.empty();
        return c;
    }
    c.stepTotal = getU16(bytes, 0);
    c.count = getU16(bytes, 2);
    for (std::size_t i = 0; i < c.count; ++i) {
        const std::size_t at = 4 + i * kDownloadEntrySize;
        // The subtraction cannot wrap because at least four bytes are present. Example: a count of
        // 3 with bytes for only two entries keeps those two and sets whole to false.
        if (bytes.size() - 4 < (i + 1) * kDownloadEntrySize) {
            c.whole = false;
            break;
        }
        const std::string_view field = bytes.substr(at, kDownloadNameField);
        const std::size_t end = field.find('\0');
        const auto database = static_cast<unsigned char>(bytes[at + kDownloadNameField]);
        // A name field without a NUL, or a database byte other than 0 or 1, ends decoding with the
        // earlier entries kept.
        if (end == std::string_view::npos || database > 1) {
            c.whole = false;
            break;
        }
        c.entries.push_back({std::string(field.substr(0, end)), static_cast<std::uint8_t>(database)});
    }
    return c;
}

bool readDownloadFile(const std::string& path, DownloadFileContent& content) {
    std::string bytes;
    // The nonzero error code returned by the reader is copied into errno so the caller can report
    // it.
    if (const int error = readRegularFile(nativePath(path), kDownloadFileMaxBytes, bytes)) {
        errno = error;
        return false;
    }
    content = decodeDownloadFile(bytes);
    return true;
}

bool replaceFileWhole(const std::string& path, std::string_view bytes) {
    if (const int error = replaceFileContent(nativePath(path), std::string(bytes))) {
        errno = error;
        return false;
    }
    return true;
}

} // namespace kelvora
