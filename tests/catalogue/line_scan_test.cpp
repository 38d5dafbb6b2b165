/*
 * Checks that forEachSourceLine, given a cheap byte filter, reports the same accepted lines and
 * end positions as a plain LineReader loop that tests every line with an exact predicate. Random
 * catalogue-like texts are scanned both from memory and from a file opened through
 * CatalogueStream, at several room sizes and start offsets. Each filter is paired with a
 * predicate, and the two scans must agree, so the filter has to let through every line its
 * predicate accepts. A wrongly dropped line shows up as a difference, with its round and room.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "catalogue/catalogue_lookup.h"
#include "catalogue/line_scan.h"
#include "prescription/text_lines.h"
#include "support/temp_dir.h"

namespace kelvora {
namespace {

using Seen = std::vector<std::pair<std::string, std::size_t>>;
using Pred = std::function<bool(std::string_view)>;

// Text made of catalogue-like lines: TAB prefixes, short and over-long lines, CRLF ends, empty
// lines and a last line without its end.
std::string randomCatalogue(std::mt19937& rng) {
    std::string s;
    // Up to 400 lines; a draw of zero gives an empty text, or only the unterminated tail.
    const int lines = std::uniform_int_distribution<>(0, 400)(rng);
    for (int i = 0; i < lines; ++i) {
        s.append(static_cast<std::size_t>(std::uniform_int_distribution<>(0, 4)(rng)), '\t');
        const int kind = std::uniform_int_distribution<>(0, 9)(rng);
        // Kind 0, one draw in ten, makes a line of 54 to 600 characters, which can exceed every
        // room tried below; the other kinds make 0 to 40 characters.
        const int length = kind == 0 ? std::uniform_int_distribution<>(54, 600)(rng)
                                     : std::uniform_int_distribution<>(0, 40)(rng);
        // Characters come from A, b, X, space and TAB, so inner TABs and the letters the filters
        // look for fall at random positions.
        for (int c = 0; c < length; ++c) s += "AbX \t"[std::uniform_int_distribution<>(0, 4)(rng)];
        // Kind 1 ends its line with CRLF and all others with LF.
        s += kind == 1 ? "\r\n" : "\n";
    }
    // Half the texts end with a line that has no newline.
    if (std::uniform_int_distribution<>(0, 1)(rng)) s += "Xtail";
    return s;
}

Seen reference(const std::string& text, std::size_t from, std::size_t room, const Pred& pred) {
    Seen seen;
    // The reference reads every line from `from` within `room`, and only the exact predicate
    // decides; position() after next() is the offset stored with each accepted line.
    LineReader reader(text, from);
    std::string_view line;
    while (reader.next(line, room))
        if (pred(line)) seen.emplace_back(std::string(line), reader.position());
    return seen;
}

template <typename Filter>
Seen scanned(const LineSource& source, std::size_t from, std::size_t room, const Filter& filter,
             const Pred& pred) {
    Seen seen;
    // Returning true keeps the scan going; `after` must equal the reference's reader.position()
    // for the same line.
    forEachSourceLine(source, from, room, filter, [&](std::string_view line, std::size_t after) {
        if (pred(line)) seen.emplace_back(std::string(line), after);
        return true;
    });
    return seen;
}

// The filtered scan passes every line that the exact tests accept, with its position, whether
// the text is in memory or read from a file through the window.
TEST(LineScan, FilteredScanFindsWhatALineByLineReadFinds) {
    test::TempWorkDir dir;
    std::mt19937 rng(20261212);
    const auto level0 = [](std::string_view l) { return isLevel0(l); };
    const auto nameX = [](std::string_view l) { return isLevel0(l) && l == "X"; };
    const auto nameAb = [](std::string_view l) { return isLevel1(l) && l.substr(1) == "Ab"; };
    const auto bOrC = [](std::string_view l) { return isLevel1(l) || isLevel2(l); };
    // Accepts level-1 lines, or lines whose text from index 2 on is "b", which ByteAt<2>{'b'} must
    // pass.
    const auto cNamedB = [](std::string_view l) {
        return isLevel1(l) || (l.size() >= 2 && l.substr(2) == "b");
    };
    // Accepts any line not starting with a TAB, or one whose rest after the first byte is "A"; an
    // empty line fails both.
    const auto nextA = [](std::string_view l) {
        return (!l.empty() && l[0] != '\t') || l.substr(l.empty() ? 0 : 1) == "A";
    };
    const auto detail = [](std::string_view l) { return isLevel3(l); };
    for (int round = 0; round < 40; ++round) {
        std::string text = randomCatalogue(rng);
        // Rounds 0, 7, 14 and so on end with 200000 bytes and no newline, so the last line also
        // exceeds every room.
        if (round % 7 == 0) text.append(200000, 'Q'); // longer than the window
        test::writeFile(dir.file("scan.txt"), text);
        CatalogueStream file;
        ASSERT_TRUE(file.open(dir.file("scan.txt")));
        // An empty text always starts at 0; otherwise the start is 0 to 40.
        const std::size_t from = text.empty() ? 0 : std::uniform_int_distribution<std::size_t>(0, 40)(rng);
        for (const std::size_t room : {3u, 58u, 78u, 253u}) {
            const auto check = [&](const auto& filter, const Pred& pred) {
                const Seen expected = reference(text, from, room, pred);
                // Both sources are compared to one reference, so the memory and file scans must
                // also agree with each other.
                EXPECT_EQ(scanned(LineSource{text}, from, room, filter, pred), expected)
                    << "round " << round << " room " << room;
                EXPECT_EQ(scanned(file.source(), from, room, filter, pred), expected)
                    << "round " << round << " room " << room << " (file)";
            };
            check(NotTabAt<0>{}, level0);
            check(ByteAt<0>{'X'}, nameX);
            check(ByteAt<1>{'A'}, nameAb);
            check(EitherOf<NotTabAt<1>, NotTabAt<2>>{}, bOrC);
            check(EitherOf<NotTabAt<1>, ByteAt<2>>{{}, {'b'}}, cNamedB);
            check(EitherOf<NotTabAt<0>, ByteAt<1>>{{}, {'A'}}, nextA);
            check(AnyLine{}, detail);
        }
    }
}

} // namespace
} // namespace kelvora
