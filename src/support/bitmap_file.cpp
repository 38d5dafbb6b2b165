#include "support/bitmap_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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

bool bitmapFileComplete(const std::string& nativePath) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(nativePath, ec);
    if (ec) return false;
    std::ifstream in(nativePath, std::ios::binary);
    unsigned char h[54] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    if (h[0] != 'B' || h[1] != 'M') return false;
    const std::uint32_t offset = le32(h + 10);
    const std::uint32_t infoSize = le32(h + 14);
    if (infoSize < 40) return false;
    const auto width = static_cast<std::int32_t>(le32(h + 18));
    const auto height = static_cast<std::int32_t>(le32(h + 22));
    const std::uint16_t bits = le16(h + 28);
    const std::uint32_t compression = le32(h + 30);
    const std::uint32_t imageSize = le32(h + 34);
    if (width <= 0 || height == 0 || bits == 0) return false;
    std::uint64_t pixels = 0;
    if (compression == kRgb || compression == kBitfields) {
        const std::uint64_t stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
        pixels = stride * static_cast<std::uint64_t>(std::llabs(height));
    } else if (compression == kRle8 || compression == kRle4) {
        pixels = imageSize;
    } else {
        return false;
    }
    return std::uint64_t(offset) + pixels <= size;
}

} // namespace kelvora
