/*
 * Tests the default steps that DefaultSteps appends to a prescription, the step line format with
 * no heads loaded, and two catalogue helpers: choosing the database and copying a prescription.
 * startNewSeries begins a series, and each append adds one step. That step's head and auto pause
 * depend on the bi-colour setting of the Heads and on the steps already in the prescription.
 */
#include <gtest/gtest.h>

#include "catalogue/catalogue_lookup.h"
#include "catalogue/default_steps.h"
#include "catalogue/step_line.h"
#include "catalogue_fixture.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "shell/app_ini.h"

namespace kelvora {
namespace {

TEST(DefaultSteps, FirstStepsOfEachFamily) {
    test::CatalogueFiles files("");
    // With bi-colour off, the first step uses the default single head, with auto pause set.
    files.heads.setUseBiColourDatabase(false);
    files.catalogue.newSteps.startNewSeries();
    Prescription p;
    files.catalogue.newSteps.append(p);
    ASSERT_EQ(p.steps.size(), 1u);
    const TreatmentStep& s = p.steps[0];
    EXPECT_EQ(s.headName, "QX-R40") << "the 160 display name is stored as the 40 short name";
    EXPECT_EQ(s.durationSeconds, 1);
    EXPECT_EQ(s.percentPower, 100);
    EXPECT_EQ(s.frequencyOrTimeOn, 10);
    EXPECT_EQ(s.headMaxPower, 400);
    EXPECT_EQ(s.peakPower, 400);
    EXPECT_EQ(s.autoPause, 1u);
    EXPECT_EQ(s.userSet, 0u);
    EXPECT_EQ(p.defined, 1u);

    // A plain step is followed by a copy of itself.
    p.steps[0].durationSeconds = 77;
    // optionalStep is set so the test can show that it is not copied.
    p.steps[0].optionalStep = 1;
    files.catalogue.newSteps.append(p);
    EXPECT_EQ(p.steps[1].durationSeconds, 77);
    // The copy keeps the duration but clears optionalStep.
    EXPECT_EQ(p.steps[1].optionalStep, 0u);

    files.heads.setUseBiColourDatabase(true);
    files.catalogue.newSteps.startNewSeries();
    Prescription bi;
    files.catalogue.newSteps.append(bi); // red bi-colour: its partner follows without a pause
    files.catalogue.newSteps.append(bi); // the partner colour (second of the family)
    files.catalogue.newSteps.append(bi); // back to the first of the family
    ASSERT_EQ(bi.steps.size(), 3u);
    EXPECT_EQ(bi.steps[0].headName, "QX-B50R");
    EXPECT_EQ(bi.steps[0].autoPause, 0u);
    EXPECT_EQ(bi.steps[1].headName, "QX-B50I");
    EXPECT_EQ(bi.steps[1].autoPause, 1u);
    EXPECT_EQ(bi.steps[2].headName, "QX-B50R");
    EXPECT_EQ(bi.steps[2].autoPause, 0u);

    // After the infrared colour, the red step before it is copied when it is the family's first.
    bi.steps[0].durationSeconds = 42;
    // Dropping the third step leaves red then infrared. The next append copies the red step at
    // index 0, as its changed duration of 42 shows.
    bi.steps.pop_back();
    files.catalogue.newSteps.append(bi);
    EXPECT_EQ(bi.steps[2].durationSeconds, 42);
    // The setting is switched back off after the bi-colour part.
    files.heads.setUseBiColourDatabase(false);
}

// With no heads loaded the family has no first head; the step must still write a line that reads
// back field for field (an empty name used to shift every field: head "1", mode 1, percent 800).
TEST(DefaultSteps, WithoutHeadsTheStepLineReadsBack) {
    Heads heads;
    DefaultSteps steps(heads);
    for (bool biColour : {false, true}) {
        heads.setUseBiColourDatabase(biColour);
        for (int reset = 0; reset < 2; ++reset) {
            // The second pass appends to a fresh prescription without starting a new series.
            if (reset == 0) steps.startNewSeries();
            Prescription p;
            steps.append(p);
            ASSERT_EQ(p.steps.size(), 1u);
            const TreatmentStep& s = p.steps[0];
            EXPECT_FALSE(s.headName.empty());
            // Each step goes through formatStepLine and readStepLine and must come back with its
            // fields unchanged.
            const TreatmentStep back = readStepLine(formatStepLine(heads, s));
            EXPECT_EQ(back.headName, s.headName);
            EXPECT_EQ(back.durationSeconds, s.durationSeconds);
            EXPECT_EQ(back.mode, s.mode);
            EXPECT_EQ(back.autoPause, s.autoPause);
            EXPECT_EQ(back.percentPower, s.percentPower);
            EXPECT_EQ(back.frequencyOrTimeOn, s.frequencyOrTimeOn);
        }
    }
    // A step with no head name is written with kPlaceholderHeadName, so the other fields keep
    // their places.
    TreatmentStep nameless;
    nameless.durationSeconds = 30;
    nameless.percentPower = 80;
    const TreatmentStep back = readStepLine(formatStepLine(heads, nameless));
    EXPECT_EQ(back.headName, kPlaceholderHeadName);
    EXPECT_EQ(back.durationSeconds, 30);
    EXPECT_EQ(back.percentPower, 80);
}

TEST(DefaultSteps, EmptyPrescriptionAfterTheFirstCall) {
    test::CatalogueFiles files("");
    files.catalogue.newSteps.startNewSeries();
    Prescription p;
    files.catalogue.newSteps.append(p);
    // Even with the steps cleared after the first append, the next append still gives a step with
    // auto pause set.
    p.steps.clear();
    files.catalogue.newSteps.append(p);
    EXPECT_EQ(p.steps[0].autoPause, 1u);
}

TEST(Catalogue, DatabaseChoiceFollowsThePreference) {
    test::TempWorkDir dir;
    Heads heads;
    // Asking for bi-colour picks the bi-colour database unless the ini's BiColourEnabled is 0,
    // which overrides the request.
    chooseDatabase(heads, true);
    EXPECT_EQ(databaseFileName(heads), "treatmntbc.kvd");
    chooseDatabase(heads, false);
    EXPECT_EQ(databaseFileName(heads), "treatmnt.kvd");
    writeIni(ini::BiColourEnabled, 0);
    chooseDatabase(heads, true);
    EXPECT_EQ(databaseFileName(heads), "treatmnt.kvd");
}

TEST(Catalogue, CopyPrescriptionCutsNamesAndCopiesSteps) {
    Prescription source;
    // Names longer than the limits are cut: the 300-character name to 185, the 100-character link
    // to 79.
    source.treatmentName = std::string(300, 'n');
    source.tutorLink = std::string(100, 't');
    parseStepLine(source, "QX-R40 10 0 0 100 400 400 0 0 0 1");
    source.defined = 0;
    Prescription destination;
    // The destination's old step is replaced by the source's steps, and defined becomes 1 although
    // the source's is 0.
    parseStepLine(destination, "OLD 1");
    copyPrescription(destination, source);
    EXPECT_EQ(destination.treatmentName.size(), 185u);
    EXPECT_EQ(destination.tutorLink.size(), 79u);
    EXPECT_EQ(destination.steps, source.steps);
    EXPECT_EQ(destination.defined, 1u);
}

} // namespace
} // namespace kelvora
