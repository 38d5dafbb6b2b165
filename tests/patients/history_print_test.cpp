/*
 * Tests printHistory and askAndPrintHistory, which lay out a patient's history on a page. The
 * first page holds a header of patient details, then one dated line per record; on request,
 * further pages add prescription details and head details. Each test opens a history built from
 * records and prints onto a RecordingPage, which keeps every text with its position, size, face,
 * alignment and page, and then checks those. Positions are in twips, 57 per millimetre, on a 210
 * mm wide page, with y growing downward as negative numbers. Text width is estimated from
 * tenthsOfEm per character, half an em by default, and that width decides when a column has to
 * move right.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "history_builder.h"
#include "patients/history_file.h"
#include "patients/history_print.h"
#include "prescription/head_records.h"
#include "prescription/head_select.h"
#include "prescription/heads.h"
#include "prescription/mcu_access.h"
#include "shell/app_ini.h"
#include "support/recording_page.h"

using namespace kelvora;
using namespace kelvora::test;

namespace {

// Four single heads and one bi-colour pair, as the sample catalogue has them.
const char* const kHeads =
    "QX-R40\n\t2.10\n\t1 3R 0 40 10\n\t0A 2C 0190 28\n\t1 1 AlGaInP 3 660 20 8 30 400\n"
    "QX-I500\n\t1.05\n\t2 3B 1 500 300\n\t0A 4C 1388 32\n\t2 1 InGaAs 5 980 40 12 36 2500\n"
    "QX-I0\n\t1.00\n\t1 3B 0 500 0\n\t0A 4C 1388 32\n\t2 1 InGaAs 5 980 40 12 36 2500\n"
    "QX-B50R\n\t1.00\n\t2 3R 1 2 50 50\n\t0A 5B 01F4 2A\n\t1 1 AlGaInP 3 650 20 8 30 250\n"
    "QX-B50I\n\t1.00\n\t2 3R 1 2 50 50\n\t0A 5B 01F4 2A\n\t1 1 GaAlAs 3 810 30 10 32 250\n";

// Those heads, on a unit that is running (so that printing asks it nothing).
void useSampleHeads(Heads& heads) {
    heads.mcuAccess().runState = [] { return 3; };
    heads.parseHeadCatalogue(kHeads);
}

int usableHeight(const RecordingPage& page) {
    // The page height in twips, less 1440 of margins.
    return page.pageHeightMm() * 57 - 1440;
}

// Counts the texts equal to text, across all pages.
std::size_t countOf(const RecordingPage& page, const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(page.texts.begin(), page.texts.end(), [&](const auto& t) { return t.text == text; }));
}

} // namespace

TEST(HistoryPrint, FirstPageHeaderThenRecordsAtTheirPlaces) {
    PatientFixture fx;
    useSampleHeads(fx.heads);
    openHistory(fx, Records{newPatientRecord("first visit")} +
                        loggedPrescription(0, "Knee", "Tendinitis", "Acute", 1) +
                        loggedApplication(0, 1, 6, 150, 12345));
    RecordingPage page;
    page.tenthsOfEm = 4; // about as wide as Times: the fixed columns hold
    printHistory(fx.session, page, false, false);

    struct Expected {
        std::string text;
        int x, y, points;
        PageAlign align;
    };
    // Centred texts are anchored at the middle of the 210 mm page.
    const int centre = 210 * 57 / 2;
    // At 0.4 em per character no label overlaps its fixed column. Names therefore sit at 2160 with
    // their values at 3600 or 5040, dates at 1440 and record texts at 2880. Lines step down 320 in
    // 14 pt and 280 in 12 pt, with wider gaps between records.
    const std::vector<Expected> expected = {
        {"Patient History", centre, -720, 18, PageAlign::Centre},
        {"Printed January  5, 2014 by Kelvora\xAE Rezedodidedu 4.6", centre, -1120, 14, PageAlign::Centre},
        {"Name:", 2160, -1760, 14, PageAlign::Left},
        {"Margaret Holloway", 3600, -1760, 14, PageAlign::Left},
        {"Code:", 2160, -2080, 14, PageAlign::Left},
        {"P1", 3600, -2080, 14, PageAlign::Left},
        {"Birthdate:", 2160, -2400, 14, PageAlign::Left},
        {"Mar 14, 1960", 3600, -2400, 14, PageAlign::Left},
        {"Age category:", 2160, -2720, 12, PageAlign::Left},
        {"Adult", 5040, -2720, 12, PageAlign::Left},
        {"Complexion category:", 2160, -3000, 12, PageAlign::Left},
        {"Caucasian", 5040, -3000, 12, PageAlign::Left},
        {"Build category:", 2160, -3280, 12, PageAlign::Left},
        {"Mesomorph", 5040, -3280, 12, PageAlign::Left},
        {"Jan  5, 2014", 1440, -4000, 12, PageAlign::Left},
        {"New patient record entered", 2880, -4000, 12, PageAlign::Left},
        {"first visit", 2160, -4280, 10, PageAlign::Left},
        {"Jan  5, 2014", 1440, -4760, 12, PageAlign::Left},
        {"Treatment A - Prescribed \"Knee - Tendinitis - Acute\"", 2880, -4760, 12, PageAlign::Left},
        {"Jan  5, 2014", 1440, -5280, 12, PageAlign::Left},
        {"Treatment A - Application #1 -  12.345 J/cm\xB2 applied, Total time=150 s", 2880, -5280, 12,
         PageAlign::Left},
    };
    // Every text is matched in order, so nothing extra may be printed.
    ASSERT_EQ(page.texts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& t = page.texts[i];
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(t.text, expected[i].text);
        EXPECT_EQ(t.x, expected[i].x);
        EXPECT_EQ(t.y, expected[i].y);
        EXPECT_EQ(t.points, expected[i].points);
        EXPECT_EQ(t.align, expected[i].align);
        EXPECT_EQ(t.face, "Times New Roman");
        EXPECT_EQ(t.page, 1);
    }
}

TEST(HistoryPrint, ColumnsMoveRightOfTheirWidestLabelWhereTheFixedOnesWouldOverlap) {
    PatientFixture fx;
    useSampleHeads(fx.heads);
    openHistory(fx, Records{newPatientRecord()} + loggedApplication(0, 1, 6, 150, 12345));
    RecordingPage page; // half an em per character: "Jan  5, 2014" is 1440 twips wide in 12 pt
    printHistory(fx.session, page, false, false);

    const auto at = [&page](const std::string& text) {
        const auto* t = page.find(text);
        return t ? t->x : -1;
    };
    // Dates at 1440, texts two blanks (240 twips) after the widest date instead of at 2880.
    EXPECT_EQ(at("Jan  5, 2014"), 1440);
    // 12 characters at half an em of 12 pt is 12 × 120 = 1440 twips, so the widest date ends at
    // 2880, where record texts would begin. Two blanks of 120 each put them at 3120.
    EXPECT_EQ(at("New patient record entered"), 1440 + 1440 + 240);
    // "Birthdate:" in 14 pt reaches 3560: the values go to 3560 + 280 instead of 3600.
    EXPECT_EQ(at("Birthdate:"), 2160);
    // The 14 pt labels take 140 twips per character, so "Birthdate:" spans 1400 and ends at 3560.
    // Two blanks of 140 would pass 3600, so the whole value column moves to 3840.
    EXPECT_EQ(at("Margaret Holloway"), 2160 + 1400 + 280);
    EXPECT_EQ(at("Mar 14, 1960"), 2160 + 1400 + 280);
    // "Complexion category:" ends at 4560 in 12 pt, before 5040: that column stays.
    EXPECT_EQ(at("Caucasian"), 5040);
}

TEST(HistoryPrint, EveryRecordKindAndTheBrokenPrescriptionWarning) {
    PatientFixture fx;
    useSampleHeads(fx.heads);
    Records broken = loggedPrescription(1, "Back", "Strain", "Chronic", 3);
    // Dropping the last record of the slot B block leaves it incomplete, which prints a trailing
    // blank after its name and then the warning line.
    broken.pop_back();
    openHistory(
        fx, Records{newPatientRecord()} +
                loggedPrescription(2, "[custom treatment]", "[custom treatment]", "[custom treatment]", 1) +
                broken +
                Records{makeRecord(2, 1, 2, 6, 0, 2500), makeRecord(3, 1, 0, 0, 0, 0),
                        makeRecord(4, 0, 1, 1, 0, 0, "Adult/Asian/Mesomorph"),
                        makeRecord(5, 0, 0, 0, 0, 0, "unit note"), makeRecord(2, 0, 3, 6, 0, 0),
                        makeRecord(12, 0, 0, 0, 0, 0)});
    RecordingPage page;
    page.tenthsOfEm = 4;
    printHistory(fx.session, page, false, false);
    std::vector<std::string> texts;
    for (const auto& t : page.texts)
        if (t.x == 2880 || (t.x == 2160 && t.points == 10)) texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "New patient record entered",
                         "Treatment C - Prescribed \"[custom treatment]\"",
                         "Treatment B - Prescribed \"Back - Strain - Chronic\" ",
                         "Warning: Unable to read prescription.",
                         "Treatment B - Application #2 -  2.500 J/cm\xB2 applied",
                         "Treatment B - Prescription completed",
                         "Patient factors changed from Adult/Asian/Mesomorph",
                         "Prescription Unit treatment comment",
                         "unit note",
                         "Treatment A - Application #3 - ",
                         "UNKNOWN RECORD IN PATIENT HISTORY!",
                     }));
}

TEST(HistoryPrint, LongHistoryBreaksPagesWithTheContinuationLine) {
    PatientFixture fx;
    useSampleHeads(fx.heads);
    Records records = Records{newPatientRecord()} + loggedPrescription(0, "Knee", "Tendinitis", "Acute", 1);
    for (int a = 1; a <= 60; ++a) records = records + loggedApplication(0, a, 60, 100, 1000);
    openHistory(fx, records);
    RecordingPage page;
    page.tenthsOfEm = 4;
    printHistory(fx.session, page, false, false);

    // The history runs onto a third page, and pages 2 and 3 each start with the continuation line.
    EXPECT_EQ(page.page, 3);
    EXPECT_EQ(countOf(page, "Patient History continued..."), 2u);
    for (const auto& t : page.texts) {
        SCOPED_TRACE(t.text);
        // Nothing begins further down than the usable height plus one line.
        EXPECT_GT(t.y, -usableHeight(page) - 520);
        if (t.text == "Patient History continued...") {
            EXPECT_EQ(t.y, -1080);
            EXPECT_EQ(t.points, 12);
            EXPECT_EQ(t.align, PageAlign::Centre);
        }
    }
    // Every application is printed once, in order, and the text resumes below the continuation.
    std::vector<int> numbers;
    for (std::size_t i = 0; i < page.texts.size(); ++i) {
        const auto& t = page.texts[i];
        int n = 0;
        if (std::sscanf(t.text.c_str(), "Treatment A - Application #%d", &n) == 1) numbers.push_back(n);
        if (t.text == "Patient History continued...") {
            ASSERT_LT(i + 1, page.texts.size());
            // Text after the continuation resumes 280 lower, at -1360, on the same page.
            EXPECT_EQ(page.texts[i + 1].y, -1360);
            EXPECT_EQ(page.texts[i + 1].page, t.page);
        }
    }
    ASSERT_EQ(numbers.size(), 60u);
    for (int a = 0; a < 60; ++a) EXPECT_EQ(numbers[static_cast<std::size_t>(a)], a + 1);
}

TEST(HistoryPrint, CommentFromTheCommentFileIsWordWrappedToTheUsableWidth) {
    PatientFixture fx;
    useSampleHeads(fx.heads);
    std::string comment;
    for (int i = 0; i < 60; ++i) comment += "word" + std::to_string(i) + " ";
    comment += "end\r\nsecond paragraph";
    // P1.cmt holds the comment text, and the record refers to it by offset and length.
    writeFile(fx.file("P1.cmt"), comment);
    HistoryRecord r = newPatientRecord();
    setCommentReference(r.payload, {0, static_cast<std::uint32_t>(comment.size())});
    HistoryRecord missing = makeRecord(5, 0, 0, 0, 0, 0);
    // This reference points past the end of the comment file, so a message line is printed in
    // place of the comment.
    setCommentReference(missing.payload, {5000, 10});
    openHistory(fx, {r, missing});
    RecordingPage page;
    printHistory(fx.session, page, false, false);

    std::vector<std::string> wrapped;
    for (const auto& t : page.texts)
        if (t.points == 10 && t.x == 2160) wrapped.push_back(t.text);
    ASSERT_GE(wrapped.size(), 4u);
    // The page width less 1440 on each side. At 10 pt and half an em each character is 100 twips,
    // so no line may exceed 9090 / 100 characters.
    const int usableWidth = 210 * 57 - 2880;
    std::string joined;
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
        EXPECT_LE(static_cast<int>(wrapped[i].size()) * 100, usableWidth) << wrapped[i];
        // The last two lines are the second paragraph and the message. Rejoined with single
        // blanks, the rest give back the first paragraph, so wrapping breaks only at blanks and
        // loses no word.
        if (i + 2 < wrapped.size()) joined += (joined.empty() ? "" : " ") + wrapped[i];
    }
    EXPECT_EQ(joined, comment.substr(0, comment.find('\r')));
    EXPECT_EQ(wrapped[wrapped.size() - 2], "second paragraph");
    EXPECT_EQ(wrapped.back(), "Kelvora\xAE message: cannot show comment");
}

TEST(HistoryPrint, PrescriptionDetailsListEveryStepWithItsFigures) {
    PatientFixture fx;
    useSampleHeads(fx.heads);
    Records broken = loggedPrescription(1, "Back", "Strain", "Chronic", 2);
    broken.pop_back();
    Records modulated = loggedPrescription(2, "Neck", "Pain", "Acute", 2);
    // The two steps of the slot C block are rewritten as QX-R40 step lines, and below they print
    // as square-wave modulated and as pulsed.
    setPayloadText(modulated[4].payload, "\t\t\tQX-R40 30 1 0 50 400 200 1000 50 1 0");
    setPayloadText(modulated[5].payload, "\t\t\tQX-R40 30 2 0 50 400 200 250 750 0 0");
    openHistory(fx, Records{newPatientRecord()} + loggedPrescription(0, "Knee", "Tendinitis", "Acute", 2) +
                        broken + modulated);
    RecordingPage page;
    // The third argument asks for prescription details. They start on page 2 under a repeated
    // patient header that leaves out the printed-by line.
    printHistory(fx.session, page, true, false);

    const auto* title = page.find("Prescription Details");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->page, 2);
    EXPECT_EQ(title->y, -720);
    EXPECT_EQ(title->points, 14);
    const auto name = std::find_if(page.texts.begin(), page.texts.end(),
                                   [](const auto& t) { return t.page == 2 && t.text == "Name:"; });
    ASSERT_NE(name, page.texts.end());
    EXPECT_EQ(name->y, -2320);
    EXPECT_EQ(countOf(page, "Printed January  5, 2014 by Kelvora\xAE Rezedodidedu 4.6"), 1u);

    std::vector<std::string> details;
    for (const auto& t : page.texts)
        if (t.page == 2 && t.points == 10) details.push_back(std::to_string(t.x) + " " + t.text);
    // Half an em per character: "Step 1:" reaches past 2880, so the figures move right of the
    // labels, and each line of figures breaks between fields at the right margin.
    EXPECT_EQ(details,
              (std::vector<std::string>{
                  "2160 Step 1:",
                  "3060 Head type: QX-I 500 - Infrared Laser  Power level: 100 %",
                  "3060 Average Power:  500.0 mW  Peak Power:  500.0 mW",
                  "3060 Spot size/Area:  3.00 cm\xB2  Power Density:  166.6 mW/cm\xB2  Duration: 60 s",
                  "3060 Energy Density:  9.996 J/cm\xB2",
                  "3060 Continuous wave",
                  "2160 Step 2:",
                  "3060 Head type: QX-I 500 - Infrared Laser  Power level: 100 %",
                  "3060 Average Power:  500.0 mW  Peak Power:  500.0 mW",
                  "3060 Spot size/Area:  3.00 cm\xB2  Power Density:  166.6 mW/cm\xB2  Duration: 120 s",
                  "3060 Energy Density:  19.992 J/cm\xB2",
                  "3060 Continuous wave",
                  "2160 Step 1:",
                  "3060 Head type: QX-R 160 - Red Laser  Power level: 50 %  Average Power:  20.0 mW",
                  "3060 Peak Power:  40.0 mW",
                  "3060 Spot size/Area:  0.10 cm\xB2  Power Density:  200.0 mW/cm\xB2  Duration: 30 s",
                  "3060 Energy Density:  6.000 J/cm\xB2",
                  "3060 Modulated  Waveform: Square  Frequency:  10.00 Hz  Duty cycle:  50 %",
                  "2160 Step 2:",
                  "3060 Head type: QX-R 160 - Red Laser  Power level: 50 %  Average Power:  20.0 mW",
                  "3060 Peak Power:  40.0 mW",
                  "3060 Spot size/Area:  0.10 cm\xB2  Power Density:  200.0 mW/cm\xB2  Duration: 30 s",
                  "3060 Energy Density:  6.000 J/cm\xB2",
                  "3060 Pulsed  On time:  250 \xB5s  Off time:  750 \xB5s",
              }));
    const auto warning = std::find_if(page.texts.begin(), page.texts.end(), [](const auto& t) {
        return t.page == 2 && t.text == "Warning: Unable to read prescription.";
    });
    // The incomplete slot B block also puts the warning on the details page.
    EXPECT_NE(warning, page.texts.end());
}

TEST(HistoryPrint, HeadDetailsListEveryHeadAndKeepTheSelectedHead) {
    PatientFixture fx;
    useSampleHeads(fx.heads);
    openHistory(fx, {newPatientRecord()});
    std::string selected = "QX-R40";
    // Printing head details goes through every head; the check at the end shows that the head
    // selected before printing is still the selected one.
    fx.heads.selectHead(selected);
    RecordingPage page;
    printHistory(fx.session, page, false, true);

    const auto* title = page.find("Head Details");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->page, 2);
    std::vector<std::string> heads_;
    for (const auto& t : page.texts)
        if (t.page == 2 && t.x == 1440) heads_.push_back(t.text);
    EXPECT_EQ(heads_, (std::vector<std::string>{
                          "QX-R 160 - Red Laser  Version: 2.10", "QX-I 500 - Infrared Laser  Version: 1.05",
                          "QX-I 0 - Infrared Laser  Version: 1.00", "QX-B 50R Red Laser  Version: 1.00",
                          "QX-B 50I Infrared Laser  Version: 1.00"}));
    // The lines of one head, each at its indent; at half an em per character the power and optics
    // lines break before their last field, which goes onto the next line at the same indent.
    const auto head = std::find_if(page.texts.begin(), page.texts.end(), [](const auto& t) {
        return t.text == "QX-I 500 - Infrared Laser  Version: 1.05";
    });
    ASSERT_NE(head, page.texts.end());
    const std::vector<std::pair<int, std::string>> expected = {
        {1440, "QX-I 500 - Infrared Laser  Version: 1.05"},
        {2160, "Laser Class: 3B  Array Type: multi  Source Count: 2"},
        {2160, "Total Optical Power: 500 mW  Effective Surface Area:  3.00 cm\xB2"},
        {2160, "Power Density:  166.6 mW/cm\xB2"},
        {3168, "Source #1: Device Count: 2  Medium: InGaAs  Coherence Length: 5 mm"},
        {3168, "Wavelength: 980 nm  Spectral Width:  4.0 nm  Divergence: 12,36 deg"},
        {3168, "Device Power:  250.0 mW"},
    };
    ASSERT_LE(expected.size(), static_cast<std::size_t>(page.texts.end() - head));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& t = head[static_cast<std::ptrdiff_t>(i)];
        EXPECT_EQ(std::make_pair(t.x, t.text), expected[i]);
        if (i > 1) {
            // From the third line on, each line sits 240 below the one before.
            EXPECT_EQ(t.y, head[static_cast<std::ptrdiff_t>(i) - 1].y - 240) << t.text;
        }
    }
    // Without an area, the density's label stays and its figure and unit are left out.
    EXPECT_TRUE(
        page.find("Total Optical Power: 500 mW  Effective Surface Area:  0.00 cm\xB2  Power Density: "));
    EXPECT_EQ(fx.heads.selectedHead().name, "QX-R40");

    // With bi-colour heads turned off in the ini file, the pair is left out of the list while the
    // single heads stay.
    writeIni(ini::BiColourEnabled, 0);
    RecordingPage withoutBiColour;
    printHistory(fx.session, withoutBiColour, false, true);
    EXPECT_FALSE(withoutBiColour.find("QX-B 50R Red Laser  Version: 1.00"));
    EXPECT_TRUE(withoutBiColour.find("QX-I 500 - Infrared Laser  Version: 1.05"));
}

TEST(HistoryPrint, AsksForPrescriptionAndHeadDetailsBeforePrinting) {
    PatientFixture fx;
    useSampleHeads(fx.heads);
    openHistory(fx, Records{newPatientRecord()} + loggedPrescription(0, "Knee", "Tendinitis", "Acute", 1));
    // Answers are taken in order: No to the first question, Yes to the second.
    fx.messages.answer(MessageAnswer::No);
    fx.messages.answer(MessageAnswer::Yes);
    RecordingPage page;
    askAndPrintHistory(fx.session, page);
    const auto shown = fx.messages.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Print full prescription details?");
    EXPECT_EQ(shown[1].text, "Print full head details?");
    for (const auto& m : shown) {
        EXPECT_EQ(m.caption, "Print History");
        EXPECT_EQ(m.buttons, MessageButtons::YesNo);
    }
    // The No leaves prescription details out; the Yes prints head details.
    EXPECT_FALSE(page.find("Prescription Details"));
    EXPECT_TRUE(page.find("Head Details"));
}
