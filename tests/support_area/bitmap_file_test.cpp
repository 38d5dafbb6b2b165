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

// An 8-bit run-length coded bitmap, 6 x 4: per row one run of 6 pixels and an end of line, then
// the end of bitmap. biSizeImage stays 0, as writers commonly leave it.
std::string rle8Bitmap() {
    std::string s = bitmap(6, 4, 8).substr(0, 54 + 256 * 4);
    put32(s, 30, 1);
    for (int row = 0; row < 4; ++row) s += std::string("\x06\x01\x00\x00", 4);
    s += std::string("\x00\x01", 2);
    return s;
}

TEST(BitmapFile, RunLengthPicturesAreCheckedByTheirRuns) {
    test::TempWorkDir dir;
    const std::string path = dir.file("p.bmp");
    const std::string whole = rle8Bitmap();
    test::writeFile(path, whole);
    EXPECT_TRUE(bitmapFileComplete(path));
    // Cut anywhere inside the runs, the picture would show pixels the file never wrote. Once the
    // last line has ended, the end-of-bitmap marker adds nothing.
    for (std::size_t cut = 54 + 1024; cut < whole.size() - 2; ++cut) {
        test::writeFile(path, whole.substr(0, cut));
        EXPECT_FALSE(bitmapFileComplete(path)) << cut;
    }
    // An absolute run of 5 pixels needs 6 bytes (padded to a word); 5 are there.
    std::string absolute = whole.substr(0, 54 + 1024) + std::string("\x00\x05"
                                                                    "abcde",
                                                                    7);
    test::writeFile(path, absolute);
    EXPECT_FALSE(bitmapFileComplete(path));
    test::writeFile(path, absolute + std::string("\0\0\x01", 3));
    EXPECT_TRUE(bitmapFileComplete(path));
}

// Absurd dimensions: the size the headers promise is computed without wrapping.
TEST(BitmapFile, AbsurdDimensionsDoNotWrapTheSize) {
    test::TempWorkDir dir;
    const std::string path = dir.file("p.bmp");
    std::string s = bitmap(4, 4, 24);
    put32(s, 18, 0x7FFFFFFF);
    put32(s, 22, 0x80000000u); // the most negative height
    s[28] = static_cast<char>(0xFF);
    s[29] = static_cast<char>(0xFF);
    test::writeFile(path, s);
    EXPECT_FALSE(bitmapFileComplete(path));
    put32(s, 22, 0x7FFFFFFF);
    test::writeFile(path, s);
    EXPECT_FALSE(bitmapFileComplete(path));
}

// Only a regular file is looked at: a device never ends.
TEST(BitmapFile, DeviceIsRefused) {
    EXPECT_FALSE(bitmapFileComplete("/dev/zero"));
}

} // namespace
