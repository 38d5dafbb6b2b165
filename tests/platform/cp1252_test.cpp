/*
 * Checks the conversions between cp1252 and UTF-8: a round trip over the defined bytes, a few
 * known characters, and '?' for anything cp1252 cannot hold or that is not well-formed UTF-8.
 */
#include <gtest/gtest.h>

#include "platform/cp1252.h"

using namespace kelvora;

TEST(Cp1252, RoundTripsEveryDefinedByte) {
    std::string all;
    // Starts at 1 and leaves out the five bytes cp1252 does not define, as the test name implies.
    for (int b = 1; b < 256; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
}

TEST(Cp1252, KnownCharacters) {
    EXPECT_EQ(cp1252ToUtf8("Kelvora\xAE"), "Kelvora\xC2\xAE");
    EXPECT_EQ(cp1252ToUtf8("\x80"), "\xE2\x82\xAC"); // euro sign
    EXPECT_EQ(utf8ToCp1252("\xC2\xB5s"), "\xB5s");   // micro sign
}

TEST(Cp1252, UnrepresentableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(utf8ToCp1252("\xE4\xB8\xAD"), "?");       // a CJK character
    EXPECT_EQ(utf8ToCp1252("\xF0\x9F\x98\x80x"), "?x"); // outside the BMP
    EXPECT_EQ(utf8ToCp1252("a\xC3"), "a?");             // cut short
    EXPECT_EQ(utf8ToCp1252("\xFF"), "?");
}
