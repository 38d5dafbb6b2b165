/*
 * Checks that a BMP file holds at least all the pixel data its header promises. The file is read
 * up to a limit and its header fields are checked. Uncompressed images are then checked by row
 * stride times row count, and RLE images by walking their codes row by row.
 */
#include "support/bitmap_file.h"

#include <cstdint>
#include <limits>

#include "platform/regular_file.h"

namespace kelvora {
namespace {

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;

} // namespace

// Walks RLE codes from the start of the pixel data, counting rows; returns false as soon as a code
// would read past the end.
bool rlePixelsComplete(std::string_view data, bool rle4, std::uint64_t rows) {
    std::size_t at = 0;
    std::uint64_t row = 0;
    while (row < rows) {
        // Written as size minus position so it cannot underflow: each advance is checked first, so
        // at never passes the size.
        if (data.size() - at < 2) return false;
        const auto count = static_cast<unsigned char>(data[at]);
        const auto value = static_cast<unsigned char>(data[at + 1]);
        at += 2;
        // An encoded run is two bytes and does not change the row.
        if (count > 0) continue; // a run of `count` pixels of one value
        if (value == 0) {
            ++row; // end of line
        } else if (value == 1) {
            return true; // end of bitmap: what was not written is the background
        } else if (value == 2) {
            if (data.size() - at < 2) return false;
            // Delta code: the first byte is the move right and the second the rows up; only the
            // rows matter for completeness.
            row += static_cast<unsigned char>(data[at + 1]); // a move right and up
            at += 2;
        } else {
            // `value` pixels given one by one, padded to a whole 16-bit word.
            std::size_t bytes = rle4 ? (value + 1u) / 2u : value;
            bytes += bytes & 1u;
            if (data.size() - at < bytes) return false;
            at += bytes;
        }
    }
    // Every row ended without an end-of-bitmap code.
    return true;
}

bool bitmapFileComplete(const std::string& nativePath) {
    std::string file;
    // 54 bytes are the 14-byte file header plus the 40-byte info header; a failed read or a
    // shorter file is rejected.
    if (readRegularFile(nativePath, kBitmapReadLimit, file) != 0 || file.size() < 54) return false;
    const auto* h = reinterpret_cast<const unsigned char*>(file.data());
    if (h[0] != 'B' || h[1] != 'M') return false;
    const std::uint32_t offset = le32(h + 10);
    const std::uint32_t infoSize = le32(h + 14);
    // Info headers shorter than 40 bytes, such as the 12-byte core header, are rejected.
    if (infoSize < 40) return false;
    const auto width = static_cast<std::int32_t>(le32(h + 18));
    const auto height = static_cast<std::int32_t>(le32(h + 22));
    const std::uint16_t bits = le16(h + 28);
    const std::uint32_t compression = le32(h + 30);
    // Rejecting an offset past the end keeps `available` below from wrapping.
    if (width <= 0 || height == 0 || bits == 0 || offset > file.size()) return false;
    // A negative height means top-down rows; its magnitude is the row count, taken in 64 bits so
    // the most negative height negates without overflow.
    const std::uint64_t rows = height < 0 ? 0 - static_cast<std::int64_t>(height) : height;
    const std::uint64_t available = file.size() - offset;
    if (compression == kRgb || compression == kBitfields) {
        // At most 2^31 pixels of 2^16 bits: the stride fits; the product is checked.
        const std::uint64_t stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
        // Dividing by rows avoids the stride-times-rows product; rows is non-zero because height
        // is non-zero.
        return stride <= available / rows;
    }
    if (compression == kRle8 || compression == kRle4)
        return rlePixelsComplete(std::string_view(file).substr(offset), compression == kRle4, rows);
    // Any other compression value is rejected.
    return false;
}

} // namespace kelvora
