/*
 * Tests the step-line reader and writer. parseStepLine fills one TreatmentStep from a head name
 * and up to ten figures, and formatStepLine writes the step back after three TABs. The history
 * form writes bi-colour head names in a one-colour spelling that reads back through the head
 * catalogue. Round trips check that writing and reading again give the same step, and the header
 * tests show that parsePrescriptionHeader clears the steps and returns the step count.
 */
#include <gtest/gtest.h>

#include "catalogue/step_line.h"
#include "head_fixture.h"
#include "prescription/head_names.h"
#include "prescription/heads.h"

namespace kelvora {
namespace {

// A line and the fields it must yield, in line order after the head name.
struct StepCase {
    const char* line;
    const char* head;
    int duration, mode, pause, percent, peak, average, timingA, timingB, waveform, optional;
};

TEST(StepLine, FieldsAreReadByTheStoredRules) {
    // Leading TABs are skipped, and a nonzero pause reads as 1 (5 gives 1). The 16-bit duration
    // wraps 65537 to 1. A figure stops at a non-digit, so "5x" gives 5 and the rest read 0. A
    // trailing CR is dropped, names are cut to 29 characters, and an empty line still makes one
    // step.
    const StepCase cases[] = {
        {"ABC123 0 0", "ABC123", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"\t\t\tQX-R40 60 1 5 80 320 160 3000 50 1 1", "QX-R40", 60, 1, 1, 80, 320, 160, 3000, 50, 1, 1},
        // "-5" in an unsigned field: it and the unsigned fields after it read 0, the next signed
        // field reads the -5.
        {"H 10 -5 1 2 3 4 6 7 8 9", "H", 10, 0, 0, 0, 0, 0, -5, 1, 2, 3},
        {"H 1 2 0 4 5 6 -5 -17 2 0", "H", 1, 2, 0, 4, 5, 6, -5, -17, 2, 0},
        {"H 65537 0 0 100 65535 0 2147483647 0 0 0", "H", 1, 0, 0, 100, 65535, 0, 2147483647, 0, 0, 0},
        {"H 5x 1 0 50\r", "H", 5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"QA-B90R 30 2 0 100 4500 2250 500 500 0 0\r", "QA-B90R", 30, 2, 0, 100, 4500, 2250, 500, 500, 0, 0},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 7", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012", 7, 0, 0, 0, 0, 0, 0, 0, 0,
         0},
        {"", "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const StepCase& c : cases) {
        Prescription p;
        parseStepLine(p, c.line);
        ASSERT_EQ(p.steps.size(), 1u);
        const TreatmentStep& s = p.steps[0];
        EXPECT_EQ(s.headName, c.head) << c.line;
        EXPECT_EQ(s.durationSeconds, c.duration) << c.line;
        EXPECT_EQ(s.mode, static_cast<unsigned>(c.mode)) << c.line;
        EXPECT_EQ(s.autoPause, static_cast<unsigned>(c.pause)) << c.line;
        EXPECT_EQ(s.percentPower, c.percent) << c.line;
        EXPECT_EQ(s.peakPower, c.peak) << c.line;
        EXPECT_EQ(s.averagePower, c.average) << c.line;
        EXPECT_EQ(s.frequencyOrTimeOn, c.timingA) << c.line;
        EXPECT_EQ(s.dutyOrTimeOff, c.timingB) << c.line;
        EXPECT_EQ(s.waveform, c.waveform) << c.line;
        EXPECT_EQ(s.optionalStep, static_cast<unsigned>(c.optional)) << c.line;
        // Every parsed step is marked user-set and the prescription defined.
        EXPECT_EQ(s.userSet, 1u);
        EXPECT_EQ(p.defined, 1u);
    }
}

TEST(StepLine, WrittenLineReadsBackToTheSameFields) {
    test::SampleHeads heads;
    Prescription p;
    parseStepLine(p, "QA-B90I 30 1 5 90 4050 2025 1250 50 2 1");
    // The pause 5 is written as 1, so the written line differs from the input yet reads back to an
    // equal step.
    const std::string line = formatStepLine(heads, p.steps[0]);
    EXPECT_EQ(line, "\t\t\tQA-B90I 30 1 1 90 4050 2025 1250 50 2 1");
    Prescription q;
    parseStepLine(q, line);
    EXPECT_EQ(q.steps[0], p.steps[0]);
}

// Found by fuzzing: a head name without a model code was written in the history form as an
// empty word, and every figure read back one field early.
TEST(StepLine, OddHeadNameNeverShiftsTheFigures) {
    // The name is bytes outside plain ASCII followed by a model suffix; only the figures after it
    // are checked.
    const std::string line = "\t\t\t\xa7X" + std::string(22, '\xf8') + "-I200 60 0 1 100 2000 2000 0 0 0 0";
    Heads heads;
    for (const StepForm form : {StepForm::Catalogue, StepForm::History}) {
        const TreatmentStep first = readStepLine(line, form, heads.headCatalogue());
        TreatmentStep again = readStepLine(formatStepLine(heads, first, form), form, heads.headCatalogue());
        // The name may change on the way through, so it is copied across before comparing the
        // other fields.
        again.headName = first.headName;
        EXPECT_EQ(again, first) << formatStepLine(heads, first, form);
        EXPECT_EQ(again.durationSeconds, 60);
        EXPECT_EQ(again.percentPower, 100);
    }
}

TEST(StepLine, DisplayNamesAreWrittenAsOneWord) {
    test::SampleHeads heads;
    TreatmentStep s;
    s.headName = "QX-R 160 - Red Laser";
    // A display name known to the heads is written as its short name.
    EXPECT_EQ(formatStepLine(heads, s), "\t\t\tQX-R40 0 0 0 0 0 0 0 0 0 0");
    s.headName = "Odd Name";
    // An unknown name has its space turned to an underscore so that it stays one word.
    EXPECT_EQ(formatStepLine(heads, s), "\t\t\tOdd_Name 0 0 0 0 0 0 0 0 0 0");
}

TEST(StepLine, HistoryFormMovesTheColourIntoTheFourthCharacter) {
    test::SampleHeads heads;
    const struct {
        const char* head;
        const char* history;
    } cases[] = {{"QA-B90R", "QA-R90"}, {"QA-B90I", "QA-I90"}, {"Duo Pad 90 - Infrared Array", "QA-I90"},
                 {"QX-B50R", "QX-R50"}, {"QX-R40", "QX-R40"},  {"QX-I200", "QX-I200"},
                 {"QA-R70", "QA-R70"}};
    for (const auto& c : cases) {
        TreatmentStep s;
        s.headName = c.head;
        s.durationSeconds = 12;
        const std::string line = formatStepLine(heads, s, StepForm::History);
        // Bi-colour names are written with the colour letter as the fourth character, and reading
        // back with the head catalogue gives the normalised original; other heads are written
        // unchanged.
        EXPECT_EQ(line, std::string("\t\t\t") + c.history + " 12 0 0 0 0 0 0 0 0 0") << c.head;
        Prescription p;
        parseStepLine(p, line, StepForm::History, heads.headCatalogue());
        std::string expected = c.head;
        heads.normaliseHeadName(expected);
        EXPECT_EQ(p.steps[0].headName, expected) << c.head;
    }
    Prescription outside;
    // Without the history form and a catalogue, QA-R90 is not mapped back to a bi-colour name.
    parseStepLine(outside, "QA-R90 1 0");
    EXPECT_EQ(outside.steps[0].headName, "QA-R90") << "only the history form converts";
}

TEST(StepLine, HeaderFreesStepsAndDefaultPrescription) {
    Prescription p;
    parseStepLine(p, "X 1");
    parseStepLine(p, "Y 2");
    // Header "14 3 2" sets repeat days 14 and recommended count 3, returns the step count 2, and
    // drops the two steps read before it.
    EXPECT_EQ(parsePrescriptionHeader(p, "14 3 2"), 2u);
    EXPECT_TRUE(p.steps.empty());
    EXPECT_EQ(p.repeatDays, 14);
    EXPECT_EQ(p.recommendedCount, 3);
    EXPECT_EQ(formatPrescriptionHeader(p), "14 3 2");

    makeDefaultPrescription(p);
    EXPECT_EQ(formatPrescriptionHeader(p), "7 6 1");
    ASSERT_EQ(p.steps.size(), 1u);
    EXPECT_EQ(p.steps[0].headName, "ABC123");
    EXPECT_EQ(p.defined, 1u);
}

} // namespace
} // namespace kelvora
