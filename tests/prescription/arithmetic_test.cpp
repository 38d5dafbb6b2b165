/*
 * Tests the prescription arithmetic: fixed-point text, the power calculation for a step (locally
 * and through the MCU exchange), copying a step forward, the limits on typed edits, the six timing
 * display forms, the patient factor, and the head lists. SampleHeads supplies the head catalogue
 * in a temporary folder. Its stub link records each command in heads.sent, so a test can assert
 * the exact exchange, and onCommand can answer in place of the unit.
 */
#include <gtest/gtest.h>

#include "head_fixture.h"
#include "prescription/fixed_text.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "prescription/mcu_access.h"
#include "prescription/patient_factor.h"
#include "prescription/power_calculation.h"
#include "prescription/step_edits.h"
#include "shell/app_ini.h"

namespace kelvora {
namespace {

// formatFixed puts one leading space before a non-negative value, and a negative one carries its
// minus sign there instead.
TEST(FixedText, FormatsAndParses) {
    EXPECT_EQ(formatFixed(1234, 2), " 12.34");
    EXPECT_EQ(formatFixed(-5, 1), "-0.5");
    EXPECT_EQ(formatFixed(7, 0), " 7");
    EXPECT_EQ(formatFixed(5, 3), " 0.005");
    // parseFixed truncates extra decimals (12.349 gives 1234) and pads missing ones (12.3 gives
    // 1230). It accepts a trailing minus and gives 0 for text without digits. An overlong number
    // stops at INT_MAX rather than wrapping.
    const struct {
        const char* text;
        unsigned decimals;
        int value;
    } cases[] = {{"12.34", 2, 1234}, {" 12.349", 2, 1234}, {"12.3", 2, 1230}, {"-0.5", 1, -5},
                 {"0.5-", 1, -5},    {"abc", 2, 0},        {"30", 2, 3000},   {"99999999999", 2, 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(parseFixed(c.text, c.decimals), c.value) << c.text;
    // formatMinutesSeconds takes seconds: 125 is 2:05, and 3600 stays 60:00 instead of rolling
    // into hours.
    EXPECT_EQ(formatMinutesSeconds(125), " 2:05");
    EXPECT_EQ(formatMinutesSeconds(3600), "60:00");
}

TEST(Power, AmplitudeCodeRoundTrip) {
    test::SampleHeads heads;
    PowerCalculation power{heads};
    Prescription p;
    p.steps.resize(1);
    // Peak power is the head's 400 scaled by the percentage and truncated, so 37 % gives 148. With
    // the default mode, average equals peak.
    for (unsigned percent : {1u, 37u, 50u, 99u, 100u}) {
        TreatmentStep& s = p.steps[0];
        s = TreatmentStep{};
        s.headName = "QX-R40";
        s.percentPower = static_cast<std::uint16_t>(percent);
        power.calculateStepPower(p, 0);
        EXPECT_EQ(s.peakPower, 400 * percent / 100) << percent;
        EXPECT_EQ(s.averagePower, s.peakPower) << "continuous";
    }
    // 8388607 is 0x7FFFFF, the code for 100 %. For 1 %, 83887 is that value divided by 100 and
    // rounded up.
    EXPECT_EQ(amplitudeCode(100), 8388607u);
    EXPECT_EQ(amplitudeCode(1), 83887u);
}

TEST(Power, ReplyCodeTenMultipliesThePeakPower) {
    test::SampleHeads heads;
    PowerCalculation power{heads};
    Prescription p;
    p.steps.resize(1);
    TreatmentStep& s = p.steps[0];
    s.headName = "QX-R40";
    s.headMaxPower = 400;
    // setCurrentStep names the step that the later replies write into.
    power.setCurrentStep(p, 0);
    power.onCalculationReply(kReplyCalculation, "09 400000");
    const int nine = s.peakPower;
    // The two replies differ only in their first field. 0A gives ten times the peak of 09: 200
    // becomes 2000.
    power.onCalculationReply(kReplyCalculation, "0A 400000");
    EXPECT_EQ(nine, 200);
    EXPECT_EQ(s.peakPower, 2000);
    // Any white space separates the two fields, a unit ending the first with a line end included.
    for (const char* reply :
         {"09\r\n400000", "09\n400000", "09\r400000", "09\t\v\f 400000", " 09  400000\r\n"}) {
        s.peakPower = 0;
        power.onCalculationReply(kReplyCalculation, reply);
        EXPECT_EQ(s.peakPower, 200) << reply;
    }

    // A reply that is empty, has an unreadable first field or lacks its second field must leave
    // the step unchanged. Each one is logged to KelvoraError.txt in the fixture folder.
    const TreatmentStep before = s;
    for (const char* bad : {"", "zz", "09", "09 "}) power.onCalculationReply(kReplyCalculation, bad);
    EXPECT_EQ(s, before);
    EXPECT_NE(test::readFile(heads.dir.file("KelvoraError.txt")).find("Invalid calculation reply"),
              std::string::npos);
}

TEST(Power, ModulatedLedStepIsCalculatedByTheMcu) {
    test::SampleHeads heads;
    PowerCalculation power{heads};
    // With runState 1, the LED head's step goes to the unit. The stub answers CR at once, so the
    // whole exchange finishes inside calculateStepPower.
    heads.runState = 1;
    bool probed = false;
    heads.link.onProbe = [&] { probed = true; };
    heads.link.onCommand = [&](const std::string& c) {
        heads.sent.push_back(c);
        if (c == "CR") power.onCalculationReply(kReplyCalculation, "09 2AAAAA");
    };
    Prescription p;
    p.steps.resize(1);
    TreatmentStep& s = p.steps[0];
    s.headName = "QA-R36";
    s.mode = kModulation;
    s.percentPower = 100;
    s.waveform = 1;
    s.frequencyOrTimeOn = 3000;
    s.dutyOrTimeOff = 50;
    s.energyDensity = 4000;
    power.calculateStepPower(p, 0);
    EXPECT_TRUE(probed);
    // The expected exchange sets the mode, waveform, frequency, duty and amplitude, sends the
    // head's parameters, asks for the calculation with CR and closes with ET. The frequency 3000
    // goes out as 0BB8 in hex, and the amplitude is full scale for 100 %.
    EXPECT_EQ(heads.sent, (std::vector<std::string>{"MS1", "WF1", "FR000BB8", "DY05", "AM7FFFFF",
                                                    "CP09 12 00B4 10", "CR", "ET"}));
    EXPECT_EQ(s.peakPower, 594);    // 1800 × 33 %
    EXPECT_EQ(s.averagePower, 297); // half of it at 50 % duty
    EXPECT_EQ(s.powerDensity, 11);  // 297 × 100 / 2500
    EXPECT_EQ(s.durationSeconds, 3636) << "derived from the energy density";

    heads.sent.clear();
    // In pulsed mode the two timing fields are the on and off times, sent as PO and PF in hex: 200
    // is 00C8 and 800 is 0320.
    s.mode = kPulsed;
    s.frequencyOrTimeOn = 200;
    s.dutyOrTimeOff = 800;
    power.calculateStepPower(p, 0);
    EXPECT_EQ(heads.sent[0], "MS2");
    EXPECT_EQ(heads.sent[1], "PO00C8");
    EXPECT_EQ(heads.sent[2], "PF0320");
    EXPECT_EQ(s.averagePower, 119); // 594 × 200 / 1000, rounded
}

TEST(Power, LaserHeadsAndAStoppedLinkCalculateLocally) {
    test::SampleHeads heads;
    PowerCalculation power{heads};
    heads.runState = 1;
    Prescription p;
    p.steps.resize(1);
    p.steps[0].headName = "QX-I80";
    p.steps[0].mode = kModulation;
    p.steps[0].percentPower = 50;
    p.steps[0].dutyOrTimeOff = 30;
    // QX-I80 is calculated locally, so nothing is sent. A peak of 400 at 50 % is half the head's
    // power, and the average is 30 % of that peak at duty 30, which gives 120.
    power.calculateStepPower(p, 0);
    EXPECT_TRUE(heads.sent.empty());
    EXPECT_EQ(p.steps[0].peakPower, 400);
    EXPECT_EQ(p.steps[0].averagePower, 120);
    // runState 0 keeps even the LED head that went to the unit above on the local calculation.
    heads.runState = 0;
    p.steps[0].headName = "QA-R36";
    power.calculateStepPower(p, 0);
    EXPECT_TRUE(heads.sent.empty());
}

TEST(Power, DensitiesAndAreaZero) {
    test::SampleHeads heads;
    PowerCalculation power{heads};
    Prescription p;
    p.steps.resize(1);
    TreatmentStep& s = p.steps[0];
    s.averagePower = 400;
    s.spotArea = 0;
    s.powerDensity = 77;
    s.durationSeconds = 20;
    power.setCurrentStep(p, 0);
    power.durationFromEnergy = false;
    // Energy density is power density times duration over ten: 77 × 20 / 10 = 154. The power
    // density (average × 100 / area) is left at 77 while the area is 0.
    power.recalculateDensities();
    EXPECT_EQ(s.powerDensity, 77) << "area 0 leaves the power density";
    EXPECT_EQ(s.energyDensity, 154);
    s.spotArea = 10;
    power.recalculateDensities();
    // With area 10: 400 × 100 / 10 = 4000, then 4000 × 20 / 10 = 8000.
    EXPECT_EQ(s.powerDensity, 4000);
    EXPECT_EQ(s.energyDensity, 8000);
}

TEST(Propagation, CopiesUntilAUserSetStepAndPairsBiColourSteps) {
    auto step = [](const char* head, std::uint32_t userSet) {
        TreatmentStep s;
        s.headName = head;
        s.userSet = userSet;
        return s;
    };
    Prescription p;
    // Step 0 is user-set. The unset steps after it take its head, duration and optional flag.
    p.steps = {step("QX-R40", 1), step("X", 0), step("Y", 0)};
    p.steps[0].durationSeconds = 90;
    p.steps[0].optionalStep = 1;
    propagateStep(p, 0);
    EXPECT_EQ(p.steps[2].headName, "QX-R40");
    EXPECT_EQ(p.steps[2].durationSeconds, 90);
    EXPECT_EQ(p.steps[2].optionalStep, 1u);

    p.steps = {step("QX-R40", 1), step("X", 0), step("Y", 1)};
    propagateStep(p, 0);
    EXPECT_EQ(p.steps[1].headName, "X") << "a later user-set step stops the copy";

    // The copy starts from the red half of a bi-colour pair. It passes over the infrared partners
    // and reaches the plain QX-R40 step only because a bi-colour step comes right before it.
    p.steps = {step("QA-B90R", 1), step("QA-B90I", 0), step("QA-B90R", 0), step("QA-B90I", 0),
               step("QX-R40", 0),  step("QX-I80", 0),  step("QX-R40", 0)};
    p.steps[0].durationSeconds = 45;
    propagateStep(p, 0);
    EXPECT_EQ(p.steps[1].durationSeconds, 0) << "the partner colour is not a target";
    EXPECT_EQ(p.steps[2].durationSeconds, 45);
    EXPECT_EQ(p.steps[3].durationSeconds, 0);
    EXPECT_EQ(p.steps[4].durationSeconds, 45) << "its preceding step is bi-colour";
    EXPECT_EQ(p.steps[6].durationSeconds, 0) << "stops at a target whose neighbour is not bi-colour either";
}

TEST(StepEdits, LimitsAndQuantisation) {
    TreatmentStep s;
    s.mode = kModulation;
    s.powerDensity = 100;
    s.percentPower = 50;

    const struct {
        int typed;
        int stored;
    } durations[] = {{0, 1}, {4000, 3600}, {125, 125}};
    for (const auto& d : durations) {
        StepEdit e;
        e.duration = d.typed;
        applyStepEdits(s, e, 1);
        EXPECT_EQ(s.durationSeconds, d.stored);
        EXPECT_EQ(s.energyDensity, 100 * d.stored / 10);
    }
    // Applying any of the edits marks the step as user-set.
    EXPECT_EQ(s.userSet, 1u);

    StepEdit freq;
    // A typed 30.00 Hz arrives as 3000 and is stored as 2999. The 47 % duty is stored as 50.
    freq.timing = TimingEntry{parseFixed("30.00", 2), 47};
    applyStepEdits(s, freq, 1);
    EXPECT_EQ(s.frequencyOrTimeOn, 2999);
    EXPECT_EQ(s.dutyOrTimeOff, 50);
    // roundDuty rounds to the nearest ten within 10..90, and quantiseFrequency holds the value
    // within 1..1000000.
    EXPECT_EQ(roundDuty(95), 90);
    EXPECT_EQ(roundDuty(3), 10);
    EXPECT_EQ(roundDuty(40), 40);
    EXPECT_EQ(quantiseFrequency(0), 1);
    EXPECT_EQ(quantiseFrequency(5000000), 1000000);

    StepEdit density;
    density.powerDensity = 150;
    // A power density edit scales the percentage in proportion: density 100 at 50 % means 150 asks
    // for 75 %.
    applyStepEdits(s, density, 1);
    EXPECT_EQ(s.percentPower, 75);
    density.powerDensity = 1000;
    applyStepEdits(s, density, 1);
    EXPECT_EQ(s.percentPower, 100) << "limited to 100";

    StepEdit energy;
    energy.energyDensity = 6000;
    energy.duration = 5; // ignored when the energy density is edited too
    applyStepEdits(s, energy, 1);
    EXPECT_EQ(s.durationSeconds, 600);

    TreatmentStep pulsed;
    pulsed.mode = kPulsed;
    StepEdit onOff;
    // Pulsed on and off times given directly are held between 10 and 10000, so 3 becomes 10 and
    // 20000 becomes 10000.
    onOff.timing = TimingEntry{3, 20000};
    applyStepEdits(pulsed, onOff, 0);
    EXPECT_EQ(pulsed.frequencyOrTimeOn, 10);
    EXPECT_EQ(pulsed.dutyOrTimeOff, 10000);
    StepEdit freqDuty;
    // Given as frequency and duty, a pulsed step's period is split by the duty: 1000 Hz gives a
    // period of 1000, with 250 on and 750 off.
    freqDuty.timing = TimingEntry{100000, 25}; // 1000 Hz, 25 %
    applyStepEdits(pulsed, freqDuty, 1);
    EXPECT_EQ(pulsed.frequencyOrTimeOn, 250);
    EXPECT_EQ(pulsed.dutyOrTimeOff, 750);
}

TEST(TimingDisplay, AllSixForms) {
    TreatmentStep m;
    m.mode = kModulation;
    m.frequencyOrTimeOn = 3000;
    m.dutyOrTimeOff = 50;
    TreatmentStep p;
    p.mode = kPulsed;
    p.frequencyOrTimeOn = 250;
    p.dutyOrTimeOff = 750;
    const struct {
        const TreatmentStep* step;
        int form;
        const char* a;
        const char* b;
    } cases[] = {{&m, 0, "16667", "16667"}, {&m, 1, " 30.00", "50"},  {&m, 2, "16667", " 30.00"},
                 {&p, 0, " 250", " 750"},   {&p, 1, "1000.00", "25"}, {&p, 2, " 250", "1000.00"}};
    for (const auto& c : cases) {
        const TimingText t = timingDisplay(*c.step, c.form);
        EXPECT_EQ(t.a, c.a) << c.step->mode << "/" << c.form;
        EXPECT_EQ(t.b, c.b) << c.step->mode << "/" << c.form;
        // Typed back in the same form, the step keeps its timing.
        TreatmentStep again = *c.step;
        StepEdit e;
        e.timing = parseTimingFields(c.form, t.a, t.b);
        applyStepEdits(again, e, c.form);
        // The frequency may come back up to 2 off after the round trip through text, but the duty
        // must come back exactly.
        EXPECT_NEAR(again.frequencyOrTimeOn, c.step->frequencyOrTimeOn, 2) << c.step->mode << "/" << c.form;
        EXPECT_EQ(again.dutyOrTimeOff, c.step->dutyOrTimeOff) << c.step->mode << "/" << c.form;
    }
}

TEST(PatientFactor, DefaultsAndSettings) {
    test::TempWorkDir dir;
    // patientFactor gives a percentage: 120 makes the note read 1.20, and 100 gives no note at
    // all.
    EXPECT_EQ(patientFactor(2, 2, 2), 120);
    EXPECT_EQ(patientFactorNote(120), "Note: Prescription time scaled by patient factor of 1.20");
    EXPECT_EQ(patientFactorNote(100), "");
    EXPECT_EQ(patientFactor(1, 0, 1), 100);
    // The next call sees the new Adult value of 150, so the factor is read from the settings on
    // each call.
    writeIni(ini::Adult, 150);
    EXPECT_EQ(patientFactor(1, 0, 1), 150);
}

// A time is scaled, never wrapped: the factor is at least 1 and the MCU's field stops at 65535.
TEST(PatientFactor, ScaledDurationsClampInsteadOfWrapping) {
    struct Case {
        // The factor is a percentage: 61 × 90 % is 54.9, truncated to 54. 60000 × 200 % stops at
        // 65535, and a zero or negative duration gives 0.
        int duration, factor;
        unsigned expected;
    } const cases[] = {
        {61, 90, 54},  {180, 90, 162}, {60000, 200, 65535}, {65535, 100, 65535}, {65535, 101, 65535},
        {100, -50, 1}, {100, 0, 1},    {0, 150, 0},         {-5, 100, 0},        {1, 100, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scaledDuration(c.duration, c.factor), c.expected) << c.duration << " x " << c.factor;
    }
    // scaledTime has no 65535 limit: 24 × 65535 is doubled in full.
    EXPECT_EQ(scaledTime(24L * 65535, 200), 24L * 65535 * 2);
}

TEST(PatientFactor, DamagedSettingsNeverGiveAFactorBelowOne) {
    test::TempWorkDir dir;
    struct Case {
        const char* juvenile;
        int expected;
    } const cases[] = {{"abc", 1}, {"0", 1},  {"-500", 1},        {"40", 1},
                       {"41", 1},  {"42", 2}, {"99999999", 65535}};
    // Juvenile, Caucasian and Ectomorph are all read from the same written value.
    for (const Case& c : cases) {
        writeIniString("patient factors", "Juvenille", c.juvenile);
        writeIniString("patient factors", "Caucasian", "80");
        writeIniString("patient factors", "Ectomorph", "80");
        EXPECT_EQ(patientFactor(0, 0, 0), c.expected) << c.juvenile;
    }
}

TEST(HeadLists, FamiliesAndLists) {
    test::SampleHeads heads;
    // Without the bi-colour database, the two family heads are the first two laser heads and no
    // bi-colour head is offered.
    heads.setUseBiColourDatabase(false);
    EXPECT_EQ(heads.firstHeadOfFamily(), "QX-R 160 - Red Laser");
    EXPECT_EQ(heads.secondHeadOfFamily(), "QX-I 80 - Infrared Laser");
    EXPECT_EQ(heads.firstBiColourHead(), "");
    const auto plain = heads.fillHeadList(HeadList::HeadType);
    EXPECT_EQ(plain.size(), 9u);
    heads.setUseBiColourDatabase(true);
    EXPECT_EQ(heads.firstHeadOfFamily(), "Twin 50 - Red Laser");
    EXPECT_EQ(heads.secondHeadOfFamily(), "Twin 50 - Infrared Laser");
    const auto bi = heads.fillHeadList(HeadList::HeadType);
    // With the database, the list holds eight entries, including the Twin 50 and Duo Pad 90 pairs.
    EXPECT_EQ(bi, (std::vector<std::string>{"QX-R 160 - Red Laser", "QX-I 80 - Infrared Laser",
                                            "QX-I 200 - Infrared Laser", "QX-I 500 - Infrared Laser",
                                            "Twin 50 - Red Laser", "Twin 50 - Infrared Laser",
                                            "Duo Pad 90 - Red Array", "Duo Pad 90 - Infrared Array"}));
    heads.setUseBiColourDatabase(false);
    const auto unit = heads.fillHeadList(HeadList::ProfessionalUnit);
    EXPECT_EQ(unit.size(), 11u);
    EXPECT_EQ(unit[4], "Twin 50 - Laser");
    // Refusing bi-colour heads takes two entries off the eleven in the professional-unit list.
    heads.setBiColourAccepted(false);
    EXPECT_EQ(heads.fillHeadList(HeadList::ProfessionalUnit).size(), 9u);
}

} // namespace
} // namespace kelvora
