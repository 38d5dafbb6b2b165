#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prescription/text_lines.h"

namespace kelvora {
namespace {

using Lines = std::vector<std::pair<std::string, std::size_t>>;

Lines readAll(const std::string& text, std::size_t room) {
    Lines lines;
    LineReader reader(text);
    std::string_view line;
    while (reader.next(line, room)) lines.emplace_back(std::string(line), reader.position());
    return lines;
}

// A line longer than the room is read in pieces of `room` bytes; "\r\n" ends a line, a lone "\r"
// is text; the last line needs no end.
TEST(LineReader, OverLongLinesAreReadInPieces) {
    const struct {
        const char* text;
        std::size_t room;
        Lines lines;
    } cases[] = {
        {"ABC\r\n", 3, {{"ABC", 5}}},
        {"ABCD\r\n", 3, {{"ABC", 3}, {"D", 6}}},
        {"ABCD\n", 3, {{"ABC", 3}, {"D", 5}}},
        {"ABC\rX\n", 3, {{"ABC", 3}, {"\rX", 6}}},
        {"ABC\r", 3, {{"ABC", 3}, {"\r", 4}}},
        {"ABCD", 3, {{"ABC", 3}, {"D", 4}}},
        {"AB\r\nCD", 2, {{"AB", 4}, {"CD", 6}}},
        {"\n\r\n", 0, {{"", 1}, {"", 3}}},
    };
    for (const auto& c : cases) EXPECT_EQ(readAll(c.text, c.room), c.lines) << c.text << " room " << c.room;
}

// A long line is read in pieces as a short one is, however long it is.
TEST(LineReader, LongLineComesInEqualPieces) {
    const std::string text = std::string(100000, 'Q') + "\r\nEnd";
    const Lines lines = readAll(text, 3);
    ASSERT_EQ(lines.size(), 33335u);
    EXPECT_EQ(lines[0], std::make_pair(std::string("QQQ"), std::size_t{3}));
    EXPECT_EQ(lines[33332], std::make_pair(std::string("QQQ"), std::size_t{99999}));
    EXPECT_EQ(lines[33333], std::make_pair(std::string("Q"), std::size_t{100002}));
    EXPECT_EQ(lines[33334], std::make_pair(std::string("End"), text.size()));
}

} // namespace
} // namespace kelvora
