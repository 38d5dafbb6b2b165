/*
 * Tests the history list and what selecting its lines offers, on histories built by
 * history_builder and opened as P1. fillHistoryList turns the open history into HistoryLine
 * entries. lineKeyedText renders each as its record's byte offset right-aligned in ten columns, a
 * tab, then the shown text. selectHistoryLine yields the prescription, factor, total time and
 * comment state that the view-button and comment calls read. A parameterised table covers whole
 * histories; separate tests cover the empty case, selection, duration scaling and damaged
 * comments.
 */
#include <gtest/gtest.h>

#include "history_builder.h"
#include "patients/history_list.h"
#include "patients/history_view.h"
#include "patients/patient_session.h"
#include "prescription/treatment_records.h"

using namespace kelvora;
using namespace kelvora::test;

namespace {

// One keyed string per list line, in list order. With allSlots false only the current slot's
// prescription lines appear.
std::vector<std::string> listed(const PatientSession& session, bool allSlots) {
    std::vector<std::string> out;
    for (const HistoryLine& line : fillHistoryList(session, allSlots))
        out.push_back(lineKeyedText(session, line));
    return out;
}

// Key of the record at index record: offset 4 + 70·record printed with %10d, then a tab. Record 7,
// for example, gives 494 right-aligned in ten columns. Sixteen bytes hold ten digits, the tab and
// the terminator.
std::string key(int record) {
    char text[16];
    std::snprintf(text, sizeof text, "%10d\t", 4 + 70 * record);
    return text;
}

// Slot A's prescription line when the prescription starts at record 1, as every case using it
// does. The letter after three spaces names the slot.
const char* const kKneeLine = "   A Prescribed \"Knee - Tendinitis - Acute\" on Jan  5, 2014";

struct ListCase {
    const char* name;
    Records records;
    bool allSlots;
    std::vector<std::string> lines;
};

// Lets gtest name a failing case by its name instead of printing its bytes.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

class HistoryListTable : public ::testing::TestWithParam<ListCase> {};

// Keys point at the first record of each listed item. In PrescriptionAndApplications the
// prescription occupies records 1 to 6, so the two-record applications list at 7 and 9. A dose of
// 12345 shows as 12.345, and a comment puts '*' in the marker column.
TEST_P(HistoryListTable, ListsEveryRecordInItsForm) {
    PatientFixture fx;
    openHistory(fx, GetParam().records);
    ASSERT_TRUE(fx.session.patientFileOpen());
    EXPECT_EQ(listed(fx.session, GetParam().allSlots), GetParam().lines);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Histories, HistoryListTable, ::testing::Values(
    ListCase{"OnlyNewPatient", {newPatientRecord()}, false,
             {key(0) + "     New patient entered on Jan  5, 2014"}},
    ListCase{"NewPatientWithComment", {newPatientRecord("first visit")}, false,
             {key(0) + "*    New patient entered on Jan  5, 2014"}},
    ListCase{"PrescriptionAndApplications",
             Records{newPatientRecord()} + loggedPrescription(0, "Knee", "Tendinitis", "Acute", 2) +
                 loggedApplication(0, 1, 6, 150, 12345, "felt better") + loggedApplication(0, 2, 6, 90, 7000),
             false,
             {key(0) + "     New patient entered on Jan  5, 2014", key(1) + kKneeLine,
              key(7) + "*  A Treatment #1 of 6 on Jan  5, 2014:   12.345 J/cm\xB2 applied, Total time=150 s",
              key(9) + "   A Treatment #2 of 6 on Jan  5, 2014:   7.000 J/cm\xB2 applied, Total time=90 s"}},
    ListCase{"CustomTreatmentNamedOnce",
             Records{newPatientRecord()} +
                 loggedPrescription(1, "[custom treatment]", "[custom treatment]", "[custom treatment]", 1),
             true,
             {key(0) + "     New patient entered on Jan  5, 2014",
              key(1) + "   B Prescribed \"[custom treatment]\" on Jan  5, 2014"}},
    ListCase{"CurrentSlotHidesBAndC",
             Records{newPatientRecord()} + loggedPrescription(0, "Knee", "Tendinitis", "Acute", 1) +
                 loggedPrescription(1, "Back", "Strain", "Chronic", 1) +
                 Records{makeRecord(3, 2, 0, 0, 0, 0), makeRecord(4, 1, 1, 1, 0, 0, "Adult/Asian/Mesomorph"),
                         makeRecord(5, 2, 0, 0, 0, 0, "unit note")},
             false,
             {key(0) + "     New patient entered on Jan  5, 2014", key(1) + kKneeLine,
              key(12) + "     Patient factors changed from Adult/Asian/Mesomorph on Jan  5, 2014",
              key(13) + "*    Prescription Unit treatment comments - Jan  5, 2014"}},
    ListCase{"AllTreatmentsShowsBAndC",
             Records{newPatientRecord()} + loggedPrescription(0, "Knee", "Tendinitis", "Acute", 1) +
                 loggedPrescription(1, "Back", "Strain", "Chronic", 1) + Records{makeRecord(3, 2, 0, 0, 0, 0)},
             true,
             {key(0) + "     New patient entered on Jan  5, 2014", key(1) + kKneeLine,
              key(6) + "   B Prescribed \"Back - Strain - Chronic\" on Jan  5, 2014",
              key(11) + "   C Prescribed treatment completed on Jan  5, 2014"}},
    ListCase{"OldOneRecordApplication",
             Records{newPatientRecord()} + loggedPrescription(0, "Knee", "Tendinitis", "Acute", 1) +
                 Records{makeRecord(2, 0, 1, 6, 0, 2500)},
             false,
             {key(0) + "     New patient entered on Jan  5, 2014", key(1) + kKneeLine,
              key(6) + "   A Treatment #1 of 6 on Jan  5, 2014:   2.500 J/cm\xB2 applied"}},
    ListCase{"ApplicationWithoutItsSecondRecord",
             Records{newPatientRecord()} + loggedPrescription(0, "Knee", "Tendinitis", "Acute", 1) +
                 Records{makeRecord(2, 0, 1, 6, 0, 0), makeRecord(3, 0, 0, 0, 0, 0)},
             false,
             {key(0) + "     New patient entered on Jan  5, 2014", key(1) + kKneeLine,
              key(6) + "   A Treatment #1 of 6 on Jan  5, 2014:  ",
              key(7) + "   A Prescribed treatment completed on Jan  5, 2014"}},
    ListCase{"MissingThirdStep",
             [] {
                 // Drops the third step record, so the prescription line is marked [Corrupted].
                 // The application after it still lists with its dose and time.
                 Records r = Records{newPatientRecord()} + loggedPrescription(0, "Knee", "Tendinitis", "Acute", 3);
                 r.pop_back();
                 return r + loggedApplication(0, 1, 6, 150, 12345);
             }(),
             false,
             {key(0) + "     New patient entered on Jan  5, 2014",
              key(1) + "   A [Corrupted] Prescribed \"Knee - Tendinitis - Acute\" on Jan  5, 2014",
              key(7) + "   A Treatment #1 of 6 on Jan  5, 2014:   12.345 J/cm\xB2 applied, Total time=150 s"}},
    ListCase{"HeadingOutOfOrderStepsBackOneRecord",
             Records{newPatientRecord(), makeRecord(1, 0, 2, 4, 0, 6, "Tendinitis"), makeRecord(3, 0, 0, 0, 0, 0)},
             false,
             {key(0) + "     New patient entered on Jan  5, 2014",
              key(1) + "   A [Corrupted] Prescribed \" -  - \" on Jan  5, 2014",
              key(2) + "   A Prescribed treatment completed on Jan  5, 2014"}},
    ListCase{"PrescriptionCutAtTheEnd",
             Records{newPatientRecord(), makeRecord(1, 0, 1, 4, 0, 7, "Knee"), makeRecord(1, 0, 2, 4, 0, 6, "Tend")},
             false,
             {key(0) + "     New patient entered on Jan  5, 2014",
              key(1) + "   A [Corrupted] Prescribed \"Knee - Tend - \" on Jan  5, 2014"}},
    ListCase{"UnknownRecordType",
             Records{newPatientRecord(), makeRecord(9, 0, 0, 0, 0, 0)}, false,
             {key(0) + "     New patient entered on Jan  5, 2014",
              key(1) + "  UNKNOWN RECORD IN PATIENT HISTORY!"}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(HistoryList, WithoutAnOpenHistoryShowsNoData) {
    // With no history open the list holds one placeholder line keyed with zeros, and an error is
    // shown. Selecting that line offers no prescription and no comment.
    PatientFixture fx;
    EXPECT_EQ(listed(fx.session, true), std::vector<std::string>{"0000000000\t<no data available>"});
    EXPECT_NE(fx.shownTexts().find("[ERROR] Unable to open history"), std::string::npos);
    const HistorySelection s = selectHistoryLine(fx.session, fillHistoryList(fx.session, true).front());
    EXPECT_FALSE(s.prescription);
    EXPECT_FALSE(s.hasComment);
}

// The list shows only the part after the tab. lineOffset recovers 4, the first record's offset,
// from the key.
TEST(HistoryList, ListDrawsOnlyWhatFollowsTheTab) {
    PatientFixture fx;
    openHistory(fx, {newPatientRecord("hello")});
    const HistoryLine line = fillHistoryList(fx.session, true).front();
    EXPECT_EQ(lineDisplayText(fx.session, line), "*    New patient entered on Jan  5, 2014");
    EXPECT_EQ(lineOffset(line), 4);
}

// The prescription line offers the three steps unscaled (60, 120, 180 s). The application line
// takes its factor 120 and 200 s total from its two records, and its comment and date from the
// first.
TEST(HistorySelection, ApplicationWithCommentEnablesCommentAndShowsWhatWasApplied) {
    PatientFixture fx;
    openHistory(fx, Records{newPatientRecord()} + loggedPrescription(0, "Knee", "Tendinitis", "Acute", 3) +
                        loggedApplication(0, 1, 6, 200, 12345, "felt better", 120));
    const auto lines = fillHistoryList(fx.session, false);
    ASSERT_EQ(lines.size(), 3u);

    const HistorySelection prescribed = selectHistoryLine(fx.session, lines[1]);
    ASSERT_TRUE(prescribed.prescription);
    EXPECT_FALSE(prescribed.hasComment);
    EXPECT_EQ(viewButtonLabel(prescribed), "&View prescription...");
    EXPECT_EQ(prescriptionToView(prescribed)->steps[2].durationSeconds, 180);

    const HistorySelection applied = selectHistoryLine(fx.session, lines[2]);
    ASSERT_TRUE(applied.prescription);
    EXPECT_TRUE(applied.hasComment);
    EXPECT_EQ(applied.factor, 120);
    EXPECT_EQ(applied.totalSeconds, 200u);
    EXPECT_EQ(viewButtonLabel(applied), "&View treatment...");
    // 60, 120, 180 at 120 % are 72, 144, 216; 200 s in all cut the second and drop the third.
    const Prescription shown = *prescriptionToView(applied);
    ASSERT_EQ(shown.steps.size(), 3u);
    EXPECT_EQ(shown.steps[0].durationSeconds, 72);
    EXPECT_EQ(shown.steps[1].durationSeconds, 128);
    EXPECT_EQ(shown.steps[2].durationSeconds, 0);
    EXPECT_EQ(shown.treatmentName, "Knee - Tendinitis - Acute");
    EXPECT_EQ(commentText(fx.session, lines[2]), "felt better");
    EXPECT_EQ(commentDateText(fx.session, lines[2]), "January  5, 2014");
}

// An old single-record application has nothing applied, so the view offers the prescription itself
// with its 60 s step.
TEST(HistorySelection, OldApplicationOffersThePrescription) {
    PatientFixture fx;
    openHistory(fx, Records{newPatientRecord()} + loggedPrescription(0, "Knee", "Tendinitis", "Acute", 1) +
                        Records{makeRecord(2, 0, 1, 6, 0, 2500)});
    const HistorySelection s = selectHistoryLine(fx.session, fillHistoryList(fx.session, false).back());
    ASSERT_TRUE(s.prescription);
    EXPECT_FALSE(s.applied);
    EXPECT_EQ(viewButtonLabel(s), "&View prescription...");
    EXPECT_EQ(prescriptionToView(s)->steps[0].durationSeconds, 60);
}

// With its last step missing the prescription is corrupt and the line offers nothing to view.
TEST(HistorySelection, CorruptedPrescriptionGivesNothingToView) {
    PatientFixture fx;
    Records r = Records{newPatientRecord()} + loggedPrescription(0, "Knee", "Tendinitis", "Acute", 3);
    r.pop_back();
    openHistory(fx, r);
    const HistorySelection s = selectHistoryLine(fx.session, fillHistoryList(fx.session, false).back());
    EXPECT_FALSE(s.prescription);
}

// A stray heading 2 after a complete prescription becomes a BrokenPrescription line. Selecting it
// must not fall back to the slot A prescription that the previous line offers.
TEST(HistorySelection, BrokenSequenceNeverShowsAnEarlierPrescription) {
    PatientFixture fx;
    openHistory(fx, Records{newPatientRecord()} + loggedPrescription(0, "Knee", "Tendinitis", "Acute", 1) +
                        Records{makeRecord(1, 0, 2, 4, 0, 6, "Strain")});
    const auto lines = fillHistoryList(fx.session, false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(selectHistoryLine(fx.session, lines[1]).prescription);
    EXPECT_EQ(lines[2].kind, HistoryLineKind::BrokenPrescription);
    EXPECT_FALSE(selectHistoryLine(fx.session, lines[2]).prescription);
}

// Each step is scaled by factor/100, then the running total is capped at the total seconds. At 90
// %, steps of 100, 50 and 30 give 90, 45 and 27, whose sum of 162 stays under 1000. With 100 s the
// second step keeps 10 and the third 0, and a total of 0 zeroes every step.
TEST(AppliedPrescription, ScalesByTheFactorThenCutsToTheTotalTime) {
    Prescription p;
    for (int d : {100, 50, 30}) {
        TreatmentStep s;
        s.durationSeconds = static_cast<std::uint16_t>(d);
        p.steps.push_back(s);
    }
    const auto durations = [](const Prescription& q) {
        std::vector<int> out;
        for (const auto& s : q.steps) out.push_back(s.durationSeconds);
        return out;
    };
    EXPECT_EQ(durations(appliedPrescription(p, 90, 1000)), (std::vector<int>{90, 45, 27}));
    EXPECT_EQ(durations(appliedPrescription(p, 90, 100)), (std::vector<int>{90, 10, 0}));
    EXPECT_EQ(durations(appliedPrescription(p, 100, 0)), (std::vector<int>{0, 0, 0}));
    // 333 × 33 / 100 = 109.89: integer division keeps 109.
    p.steps.resize(1);
    p.steps[0].durationSeconds = 333;
    EXPECT_EQ(durations(appliedPrescription(p, 33, 500)), (std::vector<int>{109}));
}

// beyond points at offset 100 of a 10-byte comment file; inFile points at "cdefg", offset 2 length
// 5. The application still gets the '*' marker but reads the cannot-show text. Once the file is
// removed the good reference reads the same text, so the comment is read from the file on each
// call.
TEST(HistoryComment, CommentFileDamageReadsAsTheCannotShowText) {
    PatientFixture fx;
    HistoryRecord beyond = makeRecord(2, 0, 1, 6, 0, 0);
    setCommentReference(beyond.payload, {100, 20});
    HistoryRecord inFile = makeRecord(5, 0, 0, 0, 0, 0);
    setCommentReference(inFile.payload, {2, 5});
    writeFile(fx.file("P1.cmt"), "abcdefghij");
    openHistory(fx, Records{newPatientRecord(), beyond, makeRecord(2, 0, 1, 6, 1, 10), inFile});
    const auto lines = fillHistoryList(fx.session, true);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lineMarker(fx.session, lines[1]), '*');
    EXPECT_EQ(commentText(fx.session, lines[1]), "Kelvora\xAE message: cannot show comment");
    EXPECT_EQ(commentText(fx.session, lines[2]), "cdefg");
    ::unlink(fx.file("P1.cmt").c_str());
    EXPECT_EQ(commentText(fx.session, lines[2]), "Kelvora\xAE message: cannot show comment");
}
