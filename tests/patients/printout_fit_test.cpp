/*
 * Prints each case from printoutCases on A4 and on Letter and checks the layout. For each case it
 * writes the comment file if the case has one, opens the history in the fixture and sets the
 * patient name. printHistory then fills a RecordingPage, and the test checks three things: every
 * text box lies inside the printable area and a 720-twip margin, no two boxes on one page overlap,
 * and the step labels appear as often as the case's step count. The fixture makes runState return
 * 3 and parses kPrintoutHeads before any test body runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "history_builder.h"
#include "patients/history_print.h"
#include "patients/patient_index.h"
#include "patients/patient_session.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "prescription/mcu_access.h"
#include "printout_cases.h"
#include "support/recording_page.h"

using namespace kelvora;
using namespace kelvora::test;

namespace {

struct Paper {
    const char* name;
    int widthMm, heightMm;
};
constexpr Paper kPapers[] = {{"A4", 210, 297}, {"Letter", 216, 279}};

struct Box {
    int left, top, right, bottom;
    const RecordingPage::Text* text;
};

// The box a text covers on its page, twips from the top-left corner: its measured width and one
// em of height from the top of its cell.
Box boxOf(const RecordingPage& page, const RecordingPage::Text& t) {
    // For example, 10 characters at 10 points with tenthsOfEm 5 give 10 * 10 * 2 * 5 = 1000 twips.
    // The height is points * 20, as a point is 20 twips, and y is negated so that top grows
    // downwards.
    const int width = static_cast<int>(t.text.size()) * t.points * 2 * page.tenthsOfEm;
    const int left = t.align == PageAlign::Centre ? t.x - width / 2 : t.x;
    return {left, -t.y, left + width, -t.y + t.points * 20, &t};
}

bool overlap(const Box& a, const Box& b) {
    // The comparisons are strict, so boxes that only share an edge do not count as overlapping.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::size_t count(const RecordingPage& page, const std::string& piece) {
    std::size_t n = 0;
    for (const auto& t : page.texts)
        for (std::size_t at = t.text.find(piece); at != std::string::npos; at = t.text.find(piece, at + 1))
            ++n;
    return n;
}

class Printouts : public ::testing::Test {
protected:
    Printouts() {
        fx.heads.mcuAccess().runState = [] { return 3; };
        fx.heads.parseHeadCatalogue(kPrintoutHeads);
    }
    PatientFixture fx;
};

} // namespace

TEST_F(Printouts, EveryTextLiesInsideThePageAndNoTwoOverlap) {
    for (const PrintoutCase& c : printoutCases()) {
        if (!c.commentFile.empty()) writeFile(fx.file("P1.cmt"), c.commentFile);
        openHistory(fx, c.records);
        fx.session.currentPatient().setName(c.patientName);
        for (const Paper& paper : kPapers) {
            SCOPED_TRACE(c.name + " on " + paper.name);
            RecordingPage page(paper.widthMm, paper.heightMm);
            printHistory(fx.session, page, true, true);

            const PageArea printable = page.printableArea();
            // mm * 14400 / 254 converts millimetres to twips. For A4 that is 210 * 14400 / 254 =
            // 11905, and the limit is then the smaller of printable.right and 11905 - 720 = 11185.
            const int right = std::min(printable.right, paper.widthMm * 14400 / 254 - 720);
            const int bottom = std::min(printable.bottom, paper.heightMm * 14400 / 254 - 720);
            // Boxes are grouped by page number, so overlaps are only looked for among texts on the
            // same page.
            std::map<int, std::vector<Box>> pages;
            for (const auto& t : page.texts) {
                const Box b = boxOf(page, t);
                EXPECT_TRUE(b.left >= printable.left && b.right <= right && b.top >= printable.top &&
                            b.bottom <= bottom)
                    << "page " << t.page << " at " << b.left << "," << b.top << "-" << b.right << ","
                    << b.bottom << ": " << t.text;
                pages[t.page].push_back(b);
            }
            for (const auto& [number, boxes] : pages)
                for (std::size_t i = 0; i < boxes.size(); ++i)
                    for (std::size_t j = i + 1; j < boxes.size(); ++j)
                        EXPECT_FALSE(overlap(boxes[i], boxes[j]))
                            << "page " << number << ": \"" << boxes[i].text->text << "\" and \""
                            << boxes[j].text->text << "\"";

            // Every figure of every step, each field whole on one line.
            for (const char* label : {"Head type: ", "Power level: ", "Average Power: ", "Peak Power: ",
                                      "Spot size/Area: ", "Duration: ", "Energy Density: "})
                EXPECT_EQ(count(page, label), static_cast<std::size_t>(c.steps)) << label;
            // Four more power-density units than steps appear in every case.
            EXPECT_EQ(count(page, " mW/cm\xB2"), static_cast<std::size_t>(c.steps) + 4) << "power densities";
            // Device Power is expected 5 times in every case, whatever the history.
            EXPECT_EQ(count(page, "Device Power: "), 5u);
        }
        // Both papers of a failing case are still checked, but later cases are skipped so failures
        // do not pile up.
        if (HasFailure()) return;
    }
}
