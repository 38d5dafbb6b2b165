/*
 * Checks renderTable's CSV, JSON and text forms on cells that hold a comma, quotes, a line break,
 * a tab, a control byte and a byte above 127.
 */
#include <gtest/gtest.h>

#include "admin/output_format.h"

namespace kelvora::admin {
namespace {

const Table kTable{{"code", "name"}, {{"P1", "Ann, \"A\"\n\xE9"}, {"Q22", "B\t\x01"}}};

TEST(OutputFormat, Csv) {
    EXPECT_EQ(renderTable(kTable, OutputFormat::Csv),
              "code,name\r\nP1,\"Ann, \"\"A\"\"\n\xC3\xA9\"\r\nQ22,B\t\x01\r\n");
}

TEST(OutputFormat, Json) {
    EXPECT_EQ(renderTable(kTable, OutputFormat::Json),
              "[\n {\"code\": \"P1\", \"name\": \"Ann, \\\"A\\\"\\n\xC3\xA9\"},\n"
              " {\"code\": \"Q22\", \"name\": \"B\\t\\u0001\"}\n]\n");
    EXPECT_EQ(renderTable({{"a"}, {}}, OutputFormat::Json), "[]\n");
}

TEST(OutputFormat, TextPadsByCharacters) {
    // Five two-byte characters count as five: the column is five wide plus two blanks, so "code"
    // gets three.
    EXPECT_EQ(
        renderTable({{"code", "name"}, {{"\xE9\xE9\xE9\xE9\xE9", "x"}, {"P1", "y"}}}, OutputFormat::Text),
        "code   name\n\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9  x\nP1     y\n");
}

} // namespace
} // namespace kelvora::admin
