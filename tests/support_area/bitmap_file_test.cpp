#include <gtest/gtest.h>

#include <cstdint>

#include "support/bitmap_file.h"
#include "support/temp_dir.h"

using namespace kelvora;

namespace {

void put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// An uncompressed bitmap: headers, colour table for up to 8 bits, rows padded to 4 bytes.
std::string bitmap(int width, int height, int bits) {
    const std::uint32_t colours = bits <= 8 ? (1u << bits) : 0;
    const std::uint32_t offset = 54 + colours * 4;
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * bits + 31) / 32 * 4;
    std::string s(offset + stride * static_cast<std::uint32_t>(std::abs(height)), '\0');
    s[0] = 'B';
    s[1] = 'M';
    put32(s, 2, static_cast<std::uint32_t>(s.size()));
    put32(s, 10, offset);
    put32(s, 14, 40);
    put32(s, 18, static_cast<std::uint32_t>(width));
    put32(s, 22, static_cast<std::uint32_t>(height));
    s[26] = 1;
    s[28] = static_cast<char>(bits);
    return s;
}

TEST(BitmapFile, CompleteFilesOfEveryDepthPassAndShortOnesDoNot) {
    test::TempWorkDir dir;
    const std::string path = dir.file("p.bmp");
    for (int bits : {1, 4, 8, 24}) {
        for (int height : {7, -7}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, height " << height);
            const std::string whole = bitmap(13, height, bits);
            test::writeFile(path, whole);
            EXPECT_TRUE(bitmapFileComplete(path));
            test::writeFile(path, whole.substr(0, whole.size() - 1));
            EXPECT_FALSE(bitmapFileComplete(path));
        }
    }
    std::string notBitmap = bitmap(4, 4, 24);
    notBitmap[0] = 'G';
    test::writeFile(path, notBitmap);
    EXPECT_FALSE(bitmapFileComplete(path));
    test::writeFile(path, "BM");
    EXPECT_FALSE(bitmapFileComplete(path));
    EXPECT_FALSE(bitmapFileComplete(dir.file("missing.bmp")));
}

} // namespace
