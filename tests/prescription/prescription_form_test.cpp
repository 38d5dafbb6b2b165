/*
 * Tests the prescription editing form against sample heads and a scripted prompter. Each test
 * builds a prescription with computed powers and opens a form on it through the fixture. It then
 * drives setters, calculate, accept or reject, and checks the form's display strings, its working
 * copy and the caller's prescription. The form works through a PowerCalculation that shares the
 * fixture's heads, and its append callback counts every step the form asks for. Free tests cover
 * the mode layout table, the timing label table and the pause question text.
 */
#include <gtest/gtest.h>

#include "head_fixture.h"
#include "prescription/head_select.h"
#include "prescription/heads.h"
#include "prescription/power_calculation.h"
#include "prescription/prescription_form.h"
#include "prescription/step_edits.h"
#include "shell/string_table.h"
#include "support/scripted_prompter.h"

namespace kelvora {
namespace {

// Builds a step for the given head with 30 s, 100 %, timing values 10 and 10, and auto-pause on.
// Head power and spot area are left for prescriptionOf or the form to fill.
TreatmentStep defaultStep(const std::string& head) {
    TreatmentStep s;
    s.headName = head;
    s.durationSeconds = 30;
    s.percentPower = 100;
    s.frequencyOrTimeOn = 10;
    s.dutyOrTimeOff = 10;
    s.autoPause = 1;
    return s;
}

// A prescription whose steps' powers and densities are computed, as the catalogue leaves them.
Prescription prescriptionOf(Heads& heads, std::initializer_list<const char*> names) {
    Prescription p;
    p.repeatDays = 7;
    p.recommendedCount = 10;
    for (const char* h : names) p.steps.push_back(defaultStep(h));
    p.stepCount = static_cast<std::uint16_t>(p.steps.size());
    p.defined = 1;
    for (TreatmentStep& s : p.steps) s.userSet = 1;
    // Each step's head maximum power and spot area are looked up before computePower, which works
    // on the step chosen by setCurrentStep. durationFromEnergy is cleared so the 30 s duration is
    // kept and the densities are derived from it.
    PowerCalculation power{heads};
    for (std::size_t i = 0; i < p.steps.size(); ++i) {
        std::string head = p.steps[i].headName;
        heads.selectHead(head, &p.steps[i].headMaxPower, &p.steps[i].spotArea);
        power.setCurrentStep(p, i);
        power.durationFromEnergy = false;
        power.computePower();
    }
    return p;
}

// The sample heads, the MCU recorded, and a form over a prescription whose new steps are
// default QX-R40 steps.
class PrescriptionFormTest : public ::testing::Test {
protected:
    // Opens a form on p, creating by default. The callback counts each step the form appends and
    // gives it a default step of the fixture's first head.
    std::unique_ptr<PrescriptionForm> open(Prescription& p, bool creating = true) {
        return std::make_unique<PrescriptionForm>(
            power, p, creating,
            [this](Prescription& q) { ++appended, q.steps.push_back(defaultStep("QX-R40")); }, true);
    }
    test::SampleHeads heads;
    test::ScriptedPrompter prompts;
    PowerCalculation power{heads};
    int appended = 0;
};

// The step count is held to 1..24. Growing from 1 to 24 calls the append callback 23 times, and 25
// or 0 are pulled back to the nearest limit. The working copy's stepCount field follows the form's
// count.
TEST_F(PrescriptionFormTest, StepCountAddsAndRemovesAtTheEnd) {
    Prescription p = prescriptionOf(heads, {"QX-R40", "QX-I80", "QX-I200"});
    auto form = open(p);
    form->setStepCount(1);
    EXPECT_EQ(form->stepCount(), 1);
    EXPECT_EQ(form->working().steps[0].headName, "QX-R40");
    form->setStepCount(24);
    EXPECT_EQ(form->stepCount(), 24);
    EXPECT_EQ(appended, 23);
    form->setStepCount(25);
    EXPECT_EQ(form->stepCount(), 24);
    EXPECT_EQ(form->working().stepCount, 24);
    form->setStepCount(0);
    EXPECT_EQ(form->stepCount(), 1);
}

// Shrinking the count below the viewed step moves the view to the new last step and shows its
// head's display name. viewStep beyond the count is ignored, so 9 keeps 2.
TEST_F(PrescriptionFormTest, ReducingStepsBelowTheViewedStepShowsTheLastOne) {
    Prescription p = prescriptionOf(heads, {"QX-R40", "QX-I80", "QX-I200"});
    auto form = open(p);
    form->viewStep(3);
    EXPECT_EQ(form->viewedStep(), 3);
    EXPECT_EQ(form->display().head, "QX-I 200 - Infrared Laser");
    form->setStepCount(2);
    EXPECT_EQ(form->viewedStep(), 2);
    EXPECT_EQ(form->display().head, "QX-I 80 - Infrared Laser");
    form->viewStep(9);
    EXPECT_EQ(form->viewedStep(), 2);
}

// Creating mode sets the recommended count to 48 over the stored 10. It turns the heads' creating
// flag on while the form lives and marks every step user set, even the one cleared here.
// Destroying the form clears the flag.
TEST_F(PrescriptionFormTest, OpeningToCreateRecommends48AndMarksEveryStepUserSet) {
    Prescription p = prescriptionOf(heads, {"QX-R40", "QX-I80"});
    p.steps[1].userSet = 0;
    auto form = open(p);
    EXPECT_EQ(form->recommended(), 48);
    EXPECT_TRUE(heads.creatingPrescription());
    for (const TreatmentStep& s : form->working().steps) EXPECT_EQ(s.userSet, 1u);
    form.reset();
    EXPECT_FALSE(heads.creatingPrescription());
}

// Repeat days are capped at 30 and the recommended count is floored at 1.
TEST_F(PrescriptionFormTest, HeaderFieldsKeepTheirLimits) {
    Prescription p = prescriptionOf(heads, {"QX-R40"});
    auto form = open(p);
    form->setRepeatDays(31);
    form->setRecommended(0);
    EXPECT_EQ(form->repeatDays(), 30);
    EXPECT_EQ(form->recommended(), 1);
}

// Each row gives a mode, a waveform and the controls the layout should show. Continuous shows none
// of the rows, pulsed omits only the waveform group, and in modulation the waveform icon changes
// with the waveform.
TEST(ModeLayoutTable, ControlsShownPerMode) {
    struct Case {
        std::uint32_t mode;
        int waveform;
        bool peak, display, timing, waveformGroup;
        int modeIcon, waveformIcon;
    };
    const Case cases[] = {
        {kContinuous, 1, false, false, false, false, 1504, 0},
        {kModulation, 0, true, true, true, true, 1505, 1510},
        {kModulation, 1, true, true, true, true, 1505, 1511},
        {kModulation, 2, true, true, true, true, 1505, 1512},
        {kPulsed, 2, true, true, true, false, 1506, 0},
    };
    for (const Case& c : cases) {
        const ModeLayout l = modeLayout(c.mode, c.waveform);
        // Tags each failure with mode times ten plus waveform, so a failing row can be told apart.
        SCOPED_TRACE(c.mode * 10 + static_cast<std::uint32_t>(c.waveform));
        EXPECT_EQ(l.peakRow, c.peak);
        EXPECT_EQ(l.displayModes, c.display);
        EXPECT_EQ(l.timingRows, c.timing);
        EXPECT_EQ(l.waveformGroup, c.waveformGroup);
        EXPECT_EQ(l.modeIcon, c.modeIcon);
        EXPECT_EQ(l.waveformIcon, c.waveformIcon);
    }
}

// Each display form 0, 1 and 2 gives two labels and two units from the string table. The four
// strings are joined so all of them are checked at once.
TEST(TimingLabelTable, LabelsAndUnitsPerDisplayForm) {
    const TimingLabels l0 = timingLabels(0), l1 = timingLabels(1), l2 = timingLabels(2);
    EXPECT_EQ(LoadString(l0.labelA) + LoadString(l0.unitA) + LoadString(l0.labelB) + LoadString(l0.unitB),
              "Time On:\xB5sTime Off:\xB5s");
    EXPECT_EQ(LoadString(l1.labelA) + LoadString(l1.unitA) + LoadString(l1.labelB) + LoadString(l1.unitB),
              "Frequency:HzDuty cycle:%");
    EXPECT_EQ(LoadString(l2.labelA) + LoadString(l2.unitA) + LoadString(l2.labelB) + LoadString(l2.unitB),
              "Pulse Width\xB5sRep. RateHz");
}

// Marking fields as edited enables calculate and disables accept. Calculate applies the typed
// values, after which the edited mask is zero and the two enable states swap.
TEST_F(PrescriptionFormTest, CalculateAppliesTypedPercentAndDuration) {
    Prescription p = prescriptionOf(heads, {"QX-R40"});
    auto form = open(p);
    form->markEdited(kEditedPercent);
    form->markEdited(kEditedDuration);
    EXPECT_TRUE(form->calculateEnabled());
    EXPECT_FALSE(form->acceptEnabled());
    StepFieldTexts t;
    t.percent = "50";
    t.duration = "30";
    form->calculate(t);
    // 40 mW head over 0.10 cm²: 50 % gives 20.0 mW, 200.0 mW/cm², 6.000 J/cm² in 30 s.
    const StepDisplay d = form->display();
    EXPECT_EQ(d.percent, "50");
    EXPECT_EQ(d.peakPower, " 20.0");
    EXPECT_EQ(d.averagePower, " 20.0");
    EXPECT_EQ(d.powerDensity, " 200.0");
    EXPECT_EQ(d.energyDensity, " 6.000");
    EXPECT_EQ(d.minutesSeconds, " 0:30");
    EXPECT_EQ(form->editedFields(), 0u);
    EXPECT_FALSE(form->calculateEnabled());
    EXPECT_TRUE(form->acceptEnabled());
}

TEST_F(PrescriptionFormTest, PowerDensityComesBeforePercentAndEnergyBeforeDuration) {
    Prescription p = prescriptionOf(heads, {"QX-R40"}); // 100 %: 400.0 mW/cm², 30 s, 12.000 J/cm²
    {
        auto form = open(p);
        form->markEdited(kEditedPercent);
        form->markEdited(kEditedPowerDensity);
        // Field texts go in the order percent, power density, duration, energy density, timing A,
        // timing B.
        form->calculate({"80", "100.0", "", "", "", ""});
        EXPECT_EQ(form->display().percent, "25"); // 100 % × 100.0 / 400.0; the typed 80 overridden
        EXPECT_EQ(form->display().powerDensity, " 100.0");
    }
    {
        auto form = open(p);
        form->markEdited(kEditedDuration);
        form->markEdited(kEditedEnergyDensity);
        form->calculate({"", "", "999", "3.000", "", ""});
        EXPECT_EQ(form->display().duration, "7"); // 3.000 J/cm² at 400.0 mW/cm², not the typed 999
        // Energy density is recomputed from the whole seconds kept: 3.000 J/cm² at 0.400 W/cm²
        // needs 7.5 s, which becomes 7 s, and 7 s × 0.400 gives 2.800.
        EXPECT_EQ(form->display().energyDensity, " 2.800");
    }
}

// In modulation, timing A is stored in hundredths. The typed 30.00 is kept as 2999, not 3000, and
// shown as 29.99.
TEST_F(PrescriptionFormTest, ModulationFrequencyIsQuantisedOnCalculate) {
    Prescription p = prescriptionOf(heads, {"QX-R40"});
    auto form = open(p);
    form->setMode(kModulation);
    form->markEdited(kEditedTimingA);
    StepFieldTexts t;
    t.timingA = "30.00";
    t.timingB = "50";
    form->calculate(t);
    EXPECT_EQ(form->working().steps[0].frequencyOrTimeOn, 2999);
    EXPECT_EQ(form->working().steps[0].dutyOrTimeOff, 50);
    EXPECT_EQ(form->display().timingA, " 29.99");
    EXPECT_EQ(form->display().averagePower, " 20.0"); // half of the 40.0 mW peak
}

// With runState set and this head in modulation, calculate sends the step to the MCU as a sequence
// of commands ending with ET, and calculate is disabled afterwards.
TEST_F(PrescriptionFormTest, AnLedHeadInModulationIsCalculatedByTheMcu) {
    heads.runState = 1;
    Prescription p = prescriptionOf(heads, {"QA-R12"});
    p.steps[0].mode = kModulation;
    p.steps[0].frequencyOrTimeOn = 1000;
    p.steps[0].dutyOrTimeOff = 50;
    auto form = open(p);
    // Drops whatever opening the form sent, so only the commands from calculate are compared.
    heads.sent.clear();
    form->markEdited(kEditedPercent);
    StepFieldTexts t = {"50", "", "", "", "10.00", "50"};
    form->calculate(t);
    EXPECT_EQ(heads.sent, (std::vector<std::string>{"MS1", "WF0", "FR0003E8", "DY05", "AM400000",
                                                    "CP09 12 003C 10", "CR", "ET"}));
    EXPECT_FALSE(form->calculateEnabled());
}

// Empty or non-numeric texts in marked fields leave the step's stored percent and duration
// unchanged.
TEST_F(PrescriptionFormTest, EmptyOrLetterFieldsKeepTheStepsValues) {
    Prescription p = prescriptionOf(heads, {"QX-R40"});
    auto form = open(p);
    form->markEdited(kEditedPercent);
    form->markEdited(kEditedDuration);
    StepFieldTexts t;
    t.percent = "";
    t.duration = "abc";
    form->calculate(t);
    EXPECT_EQ(form->working().steps[0].percentPower, 100);
    EXPECT_EQ(form->working().steps[0].durationSeconds, 30);
}

// An energy density of zero still leaves a 1 s minimum duration. The shown energy density is then
// recomputed as 1 s × 0.400 W/cm² = 0.400 J/cm².
TEST_F(PrescriptionFormTest, ZeroEnergyDensityLeavesADurationOfOneSecond) {
    Prescription p = prescriptionOf(heads, {"QX-R40"});
    auto form = open(p);
    form->markEdited(kEditedEnergyDensity);
    StepFieldTexts t;
    t.energyDensity = "0";
    form->calculate(t);
    EXPECT_EQ(form->working().steps[0].durationSeconds, 1);
    EXPECT_EQ(form->display().energyDensity, " 0.400");
}

// accept asks about each pair of adjacent steps with different heads, passing their 1-based
// numbers. The answer sets the earlier step's auto-pause: yes for steps 1 and 2 sets step 1, and
// no for steps 2 and 3 leaves step 2 clear. Accept writes into p itself and sets defined.
TEST_F(PrescriptionFormTest, PauseQuestionForDifferentHeadsSetsThePause) {
    Prescription p = prescriptionOf(heads, {"QX-R40", "QX-I80", "QX-B50R", "QX-B50I"});
    for (TreatmentStep& s : p.steps) s.autoPause = 0;
    auto form = open(p);
    std::vector<std::pair<int, int>> asked;
    form->accept([&](int a, int b) {
        asked.emplace_back(a, b);
        return a == 1;
    });
    // Steps 3 and 4 are the two colours of one head: no question.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}}));
    EXPECT_EQ(p.steps[0].autoPause, 1u);
    EXPECT_EQ(p.steps[1].autoPause, 0u);
    EXPECT_EQ(p.defined, 1u);
}

TEST(PauseQuestion, StepNumbersFillString260) {
    EXPECT_EQ(
        pauseQuestionText(LoadString(260), 2, 3),
        "Steps 2 and 3 use different heads.\nAutomatic pause will be added at end of step 2.\n\nIs this "
        "alright?");
    // Only the first three %d are filled: with the first number, then the second, then the first
    // again. The %s and any further %d stay as text.
    EXPECT_EQ(pauseQuestionText("%s %d %d %d %d", 1, 2), "%s 1 2 1 %d");
}

// The first two heads are the two colours of one head. The box is shown on every step that has a
// next step, and enabled there only when the next head completes such a pair.
TEST_F(PrescriptionFormTest, PauseBoxFollowsBiColourPairs) {
    Prescription p = prescriptionOf(heads, {"QX-B50R", "QX-B50I", "QX-R40"});
    auto form = open(p);
    EXPECT_TRUE(form->pauseVisible());
    EXPECT_TRUE(form->pauseEnabled());
    form->viewStep(2);
    EXPECT_TRUE(form->pauseVisible());
    EXPECT_FALSE(form->pauseEnabled()); // the next head is not bi-colour
    form->viewStep(3);
    EXPECT_FALSE(form->pauseVisible());
    EXPECT_TRUE(form->pauseEnabled()); // the last step follows creating
}

// Reject drops the working copy's changes, here two appended steps, so p's steps stay as they
// were, but it clears p.defined.
TEST_F(PrescriptionFormTest, RejectLeavesTheStepsAndClearsDefined) {
    Prescription p = prescriptionOf(heads, {"QX-R40"});
    const Prescription before = p;
    auto form = open(p);
    form->setStepCount(3);
    form->reject();
    EXPECT_EQ(p.steps, before.steps);
    EXPECT_EQ(p.defined, 0u);
}

// With creating false, every editing call is ignored. Calculate and accept stay disabled, the
// pause box is hidden and the recommended count keeps its stored 10. Only viewing steps works, and
// p equals its copy afterwards.
TEST_F(PrescriptionFormTest, ViewModeChangesNothing) {
    Prescription p = prescriptionOf(heads, {"QX-R40", "QX-I80"});
    const Prescription before = p;
    {
        auto form = open(p, false);
        EXPECT_EQ(form->recommended(), 10);
        form->setStepCount(5);
        form->setRepeatDays(3);
        form->setHead("QX-I200");
        form->setMode(kPulsed);
        form->setWaveform(2);
        form->setPause(false);
        form->markEdited(kEditedPercent);
        form->calculate({"10", "", "", "", "", ""});
        form->accept([](int, int) { return true; });
        form->reject();
        EXPECT_FALSE(form->calculateEnabled());
        EXPECT_FALSE(form->acceptEnabled());
        EXPECT_FALSE(form->pauseVisible());
        EXPECT_EQ(form->stepCount(), 2);
        form->viewStep(2);
        EXPECT_EQ(form->viewedStep(), 2);
        EXPECT_EQ(form->display().head, "QX-I 80 - Infrared Laser");
    }
    EXPECT_EQ(p, before);
}

} // namespace
} // namespace kelvora
