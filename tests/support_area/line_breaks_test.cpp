#include <gtest/gtest.h>

#include "support/line_breaks.h"
#include "support/recording_page.h"

using namespace kelvora;
using test::RecordingPage;

namespace {

// 10 pt at half an em: every character is 100 twips wide, so a width of 1000 holds 10 characters.
struct Page10 : RecordingPage {
    Page10() { selectFont("Times New Roman", 10); }
};

// A page whose blank is half a character wide and where a blank before "W" widens the pair, so a
// line is wider than its words measured one by one.
struct KerningPage : Page10 {
    int textWidthTwips(const std::string& line) const override {
        int w = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            w += line[i] == ' ' ? 50 : 100;
            if (i > 0 && line[i - 1] == ' ' && line[i] == 'W') w += 60; // a blank before W widens
        }
        return w;
    }
};

} // namespace

TEST(LineBreaks, WordsWrapAtBlanksAndLongWordsAreCut) {
    Page10 page;
    struct Case {
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", 1000, {""}},
        {"short", 1000, {"short"}},
        {"one two three four", 1000, {"one two", "three four"}},
        {"exactly10c next", 1000, {"exactly10c", "next"}},
        {"abcdefghijklmnopqrstuvwxyz", 1000, {"abcdefghij", "klmnopqrst", "uvwxyz"}},
        {"ab abcdefghijklmnopq cd", 1000, {"ab", "abcdefghij", "klmnopq cd"}},
        {"line\r\nfeeds\n\nkept", 1000, {"line", "feeds", "", "kept"}},
        {"double  blank", 2000, {"double  blank"}},
        {"x", 0, {"x"}}, // a character wider than the line still gets one
    };
    for (const Case& c : cases) EXPECT_EQ(wrapText(page, c.text, c.width), c.lines) << c.text;
}

TEST(LineBreaks, AWordWithoutBlanksOfAMegabyteComesBackWholeInFittingLines) {
    Page10 page;
    std::string text(1 << 20, 'x');
    for (std::size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);
    const std::vector<std::string> lines = wrapText(page, text, 9000);
    std::string joined;
    for (const std::string& line : lines) {
        ASSERT_LE(page.textWidthTwips(line), 9000);
        joined += line;
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(lines.size(), (text.size() + 89) / 90);
}

TEST(LineBreaks, ALineThatKerningMakesTooWideGivesItsLastWordsBack) {
    KerningPage page;
    // Words alone: "aa" 200, blank 50; "aa Wa" measures 510 as a line, not 450.
    const std::vector<std::string> lines = wrapText(page, "aa Wa aa", 500);
    for (const std::string& line : lines) EXPECT_LE(page.textWidthTwips(line), 500) << line;
    EXPECT_EQ(lines, (std::vector<std::string>{"aa", "Wa aa"}));
}

TEST(LineBreaks, FieldsStayWholeAndInOrder) {
    Page10 page;
    const std::vector<std::string> fields = {"Peak: 1 mW", "Density: 2", "A field far too long to fit"};
    EXPECT_EQ(joinFields(page, fields, 5100),
              (std::vector<std::string>{"Peak: 1 mW  Density: 2  A field far too long to fit"}));
    EXPECT_EQ(joinFields(page, fields, 2700),
              (std::vector<std::string>{"Peak: 1 mW  Density: 2", "A field far too long to fit"}));
    // A field wider than the line on its own wraps as text; the next field follows on its last line.
    EXPECT_EQ(joinFields(page, {"A field far too long", "B: 1"}, 1200),
              (std::vector<std::string>{"A field far", "too long", "B: 1"}));
    EXPECT_EQ(joinFields(page, {"A field far too", "B: 1"}, 1000),
              (std::vector<std::string>{"A field", "far too", "B: 1"}));
    EXPECT_EQ(joinFields(page, {"ab", "cd"}, 1000), (std::vector<std::string>{"ab  cd"}));
}
