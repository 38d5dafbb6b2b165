/*
 * Drives a whole treatment upload through the delivery fixture and checks the exact frames the
 * link receives. After an empty first frame and the NA name command, each step sends HS, its
 * optional WS, DU, ES, MS, its mode's timing fields, AM and SR; a final ET closes the upload. The
 * tests also cover the pause flag of bi-colour head pairs, duration scaling by the current
 * patient's settings with clamping, and status and mask changes while sending. They also check
 * that nothing is finished when the port is closed.
 */
#include <gtest/gtest.h>

#include "delivery/treatment_upload.h"
#include "delivery_fixture.h"
#include "patients/patient_session.h"
#include "shell/app_ini.h"
#include "shell/control_states.h"

using namespace kelvora;
using Frames = std::vector<std::string>;

namespace {

class Upload : public test::DeliveryFixture {};

// ES is 2 for every step but the last and 0 for the last; continuous steps always send MS4.
TEST_F(Upload, ThreeContinuousStepsPauseAfterEachButTheLast) {
    usePrescription("Pain - Lower back - Acute",
                    {step("QX-R40", 90 * 60), step("QX-I80", 125 * 60, kContinuous, 1),
                     step("QX-I200", 30, kContinuous, 50)});
    run.SendTreatment();
    const Frames expected = {"",           "NA00 00 Pain~Lower back~Acute",
                             "HSQX-R40~",  "DU9000",
                             "ES2",        "MS4",
                             "AM7FFFFF",   "SR01",
                             "HSQX-I80~",  "DU12500",
                             "ES2",        "MS4",
                             "AM0147AF",   "SR02",
                             "HSQX-I200~", "DU0030",
                             "ES0",        "MS4",
                             "AM400000",   "SR03",
                             "ET"};
    EXPECT_EQ(link.frames, expected);
    // After sending, each step's stored autoPause is 1, and the upload counter returns to 0.
    for (const auto& s : current().steps) EXPECT_EQ(s.autoPause, 1u);
    EXPECT_EQ(run.uploadState().stepNumber, 0);
    EXPECT_TRUE(run.treatmentSent());
}

TEST_F(Upload, ModulatedAndPulsedStepsSendTheirTiming) {
    TreatmentStep modulated = step("QX-I80", 60, kModulation, 99);
    modulated.waveform = 1;
    modulated.frequencyOrTimeOn = 3000;
    modulated.dutyOrTimeOff = 50;
    TreatmentStep pulsed = step("QX-I80", 60, kPulsed, 100);
    pulsed.frequencyOrTimeOn = 16667;
    pulsed.dutyOrTimeOff = 100;
    usePrescription("[custom treatment]", {modulated, pulsed});
    run.SendTreatment();
    // A modulated step sends MS1, WF, FR and DY before AM, while a pulsed step sends MS2, PO and
    // PF; 60 s goes out as DU0100.
    const Frames expected = {"",          "NA00 00 [custom treatment]~~",
                             "HSQX-I80~", "DU0100",
                             "ES2",       "MS1",
                             "WF1",       "FR000BB8",
                             "DY05",      "AM7EB851",
                             "SR01",      "HSQX-I80~",
                             "DU0100",    "ES0",
                             "MS2",       "PO411B",
                             "PF0064",    "AM7FFFFF",
                             "SR02",      "ET"};
    EXPECT_EQ(link.frames, expected);
}

// The first two heads differ only in their last letter: HS drops that letter, and WS carries it as
// R or I. The red step keeps its autoPause of 0 and goes out as ES1.
TEST_F(Upload, BiColourPairKeepsItsPauseFlagAndSelectsTheColour) {
    TreatmentStep red = step("QX-B50R", 60);
    red.autoPause = 0;
    TreatmentStep infrared = step("QX-B50I", 60);
    TreatmentStep other = step("QX-I80", 60);
    usePrescription("A - B - C", {red, infrared, other});
    run.SendTreatment();
    const Frames expected = {"",    "NA00 00 A~B~C", "HSQX-B50~", "WSR",       "DU0100",    "ES1",
                             "MS4", "AM7FFFFF",      "SR01",      "HSQX-B50~", "WSI",       "DU0100",
                             "ES2", "MS4",           "AM7FFFFF",  "SR02",      "HSQX-I80~", "DU0100",
                             "ES0", "MS4",           "AM7FFFFF",  "SR03",      "ET"};
    EXPECT_EQ(link.frames, expected);
    EXPECT_EQ(current().steps[0].autoPause, 0u);
    EXPECT_EQ(current().steps[1].autoPause, 1u);
}

TEST_F(Upload, PauseRuleComparesAllButTheLastCharacter) {
    const std::string a = "QX-B50R", b = "QX-B50I", c = "QA-B90R";
    EXPECT_TRUE(keepsPrescribedPause(a, &b));
    EXPECT_FALSE(keepsPrescribedPause(a, &c));
    EXPECT_FALSE(keepsPrescribedPause(a, nullptr));
    const std::string plain = "QX-I80", plain2 = "QX-I8x";
    // Equality of all but the last character is not enough on its own: QX-I80 and QX-I8x are
    // refused, and so is a missing partner.
    EXPECT_FALSE(keepsPrescribedPause(plain, &plain2));
}

// Age, complexion and build of 2 select the Senior, African and Endomorph factors, and together
// they turn 60 s into 72 s, DU0112. The "160" probe is replaced by the "40" one, both in the frame
// and in the stored step.
TEST_F(Upload, DurationIsScaledByThePatientFactorAndTheBigProbeIsReplaced) {
    PatientIndexEntry& patient = patients.currentPatient();
    patient.setName("Senior African Endomorph");
    patient.setCode("P1");
    patient.setAge(2);
    patient.setComplexion(2);
    patient.setBuild(2);
    usePrescription("A - B - C", {step("QX-R 160 - Red Laser", 60)});
    run.SendTreatment();
    EXPECT_EQ(link.frames[2], "HSQX-R 40 - Re~");
    EXPECT_EQ(link.frames[3], "DU0112");
    EXPECT_EQ(current().steps[0].headName, "QX-R 40 - Red Laser");
}

// The factor comes from settings a person edits: a damaged one must never wrap the MCU's 16-bit
// duration (it used to send 60000 s doubled as 54464 s, and a negative factor as 5536 s).
TEST_F(Upload, ScaledDurationsAreClampedNeverWrapped) {
    struct Case {
        const char *senior, *african, *endomorph, *frame;
    } const cases[] = {
        {"200", "100", "100", "DU109215"}, // 120000 s: the field's 65535 s
        {"abc", "50", "50", "DU1000"},     // -100 %: at least 1 %, so 600 s
        {"100", "100", "100", "DU100000"},
    };
    PatientIndexEntry& patient = patients.currentPatient();
    patient.setName("Senior African Endomorph");
    patient.setCode("P1");
    patient.setAge(2);
    patient.setComplexion(2);
    patient.setBuild(2);
    for (const Case& c : cases) {
        writeIniString(ini::Senior.section, ini::Senior.key, c.senior);
        writeIniString(ini::African.section, ini::African.key, c.african);
        writeIniString(ini::Endomorph.section, ini::Endomorph.key, c.endomorph);
        // Each case starts from an empty frame list, so frames[3] is this case's DU command.
        link.frames.clear();
        usePrescription("A - B - C", {step("QX-I80", 60000)});
        run.SendTreatment();
        ASSERT_GT(link.frames.size(), 3u);
        EXPECT_EQ(link.frames[3], c.frame) << c.senior;
    }
}

TEST_F(Upload, WithoutAPatientNoFactorApplies) {
    // The empty entry's options would otherwise shorten the treatment to 80 %.
    usePrescription("A - B - C", {step("QX-I80", 60)});
    run.SendTreatment();
    EXPECT_EQ(link.frames[3], "DU0100");
}

TEST_F(Upload, StatusAndMaskWhileSending) {
    usePrescription("A - B - C", {step("QX-I80", 60)});
    std::vector<int> masks;
    std::vector<std::string> texts;
    std::vector<bool> slotButtons;
    screen.controls.setEnabled(198, true);
    // Samples the status mask, text and control 198 at the moment each command is sent.
    link.onCommand = [&](const std::string&) {
        masks.push_back(run.status().pendingAcks());
        texts.push_back(run.status().statusText());
        slotButtons.push_back(screen.controls.enabled(198));
    };
    run.status().setClock(3, 4);
    run.SendTreatment();
    // Every command but the final "ET" goes out with the mask set and the sending text shown.
    ASSERT_EQ(masks.size(), 8u);
    for (std::size_t i = 0; i + 1 < masks.size(); ++i) {
        EXPECT_EQ(masks[i], 1) << i;
        EXPECT_EQ(texts[i], "Sending treatment parameters...") << i;
    }
    // The slot button on control 198 is already disabled by the third command and is enabled again
    // once the upload ends.
    EXPECT_FALSE(slotButtons[2]);
    EXPECT_EQ(masks.back(), 0);
    EXPECT_EQ(run.status().statusText(), "Treatment received.");
    EXPECT_EQ(run.status().pendingAcks(), 0);
    EXPECT_TRUE(screen.controls.enabled(198));
    // A finished upload clears the mask, sets the received text, resets the clock that was set to
    // 3, 4, and repaints the view at least once per command.
    EXPECT_EQ(run.status().clockValue(), 0u);
    EXPECT_GE(view.repaints, 8);
}

TEST_F(Upload, WithoutAPortNothingIsShownAndNoEndIsSent) {
    // With the port closed, the status text set before the upload stays as it was, and no ET is
    // the last frame.
    link.open = false;
    usePrescription("A - B - C", {step("QX-I80", 60)});
    run.status().setStatus("before", StatusColour::Window);
    run.SendTreatment();
    EXPECT_EQ(run.status().statusText(), "before");
    EXPECT_NE(link.frames.back(), "ET");
}

} // namespace
