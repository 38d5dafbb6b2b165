/*
 * Tests the head-specific parameter rules: building the ten-value MCU command, reading defaults
 * from headparm.def, parsing replies for each head kind, and the check, prompt and send steps of
 * HeadSpecificForm and UnitConfigurationForm. The fixture records each command and
 * ScriptedPrompter captures the message boxes, so each test asserts both what was sent and what
 * was shown.
 */
#include <gtest/gtest.h>

#include "head_fixture.h"
#include "prescription/head_specific_form.h"
#include "prescription/unit_configuration_form.h"
#include "shell/string_table.h"
#include "support/scripted_prompter.h"

namespace kelvora {
namespace {

// Values are padded to three digits (60 becomes 060), and the sixth value, 1 here, is sent as 255
// for this laser-diode head.
TEST(HeadParameterCommand, LaserDiodeHeadSends255AsAmbientLight) {
    EXPECT_EQ(headParameterCommand("QX-R40", {200, 150, 180, 60, 128, 1, 90, 40, 110, 200}),
              "HCQX-R40 200 150 180 060 128 255 090 040 110 200");
}

// For the array head the seventh and eighth values, 7 and 8, become 255 255, while the sixth, 64,
// is kept as 064.
TEST(HeadParameterCommand, ArrayHeadSends255255AsThresholds) {
    EXPECT_EQ(headParameterCommand("QA-R12", {190, 140, 170, 50, 120, 64, 7, 8, 100, 180}),
              "HCQA-R12 190 140 170 050 120 064 255 255 100 180");
}

TEST(HeadParameterDefaults, TrailingWordIsIgnored) {
    const auto d = findParameterDefaults(test::contentFile("headparm.def"), "QX-R40");
    ASSERT_TRUE(d);
    const int expected[10] = {200, 150, 180, 60, 128, 1, 90, 40, 110, 200};
    for (int i = 0; i < 10; ++i) EXPECT_EQ((*d)[static_cast<std::size_t>(i)], expected[i]) << i;
    // Lookup matches the whole head name, so QX-R4 does not find the QX-R40 line.
    EXPECT_FALSE(findParameterDefaults(test::contentFile("headparm.def"), "QX-R4"));
    // A line starting with # is a remark even when it names the head.
    EXPECT_FALSE(findParameterDefaults("# QX-R40 1 2 3\n", "QX-R40"));
}

TEST(HeadParameterDefaults, AllHeadsCommandsAreTheLinesWithoutRemarks) {
    const std::string file = "# comment\nQX-R40 200 150 180 60 128 1 90 40 110 200 probe\r\n"
                             "\n 5 6\nQA-R12 190 140 170 50 120 64 1 1 100 180\n";
    // Only the two head lines give commands; the trailing word probe and the CR are cut, and the
    // numbers keep their written form with no padding and no 255 substitution.
    EXPECT_EQ(defaultParameterCommands(file),
              (std::vector<std::string>{"HCQX-R40 200 150 180 60 128 1 90 40 110 200",
                                        "HCQA-R12 190 140 170 50 120 64 1 1 100 180"}));
}

TEST(HeadParameterDefaults, LinesWithoutTenNumbersAreNotSent) {
    const std::string file = "QA-R620 210 090 140 040 110 070 080 070 130 100  factory values\n"
                             "QA-R9 1 2 3 4 5 6 7 8 9 factory\n"
                             "QA-R8 1 2 3 4 5 6 7 8 9 10x\n"
                             "QA-R7 1 2 3 4 5 6 7\v8 9 10\n";
    std::vector<std::string> refused;
    // Two spaces before the trailing words are allowed, but nine numbers, a tenth token of 10x, or
    // a vertical tab between numbers each refuse the line.
    EXPECT_EQ(defaultParameterCommands(file, &refused),
              std::vector<std::string>{"HCQA-R620 210 090 140 040 110 070 080 070 130 100"});
    EXPECT_EQ(refused,
              (std::vector<std::string>{"QA-R9 1 2 3 4 5 6 7 8 9 factory", "QA-R8 1 2 3 4 5 6 7 8 9 10x",
                                        "QA-R7 1 2 3 4 5 6 7\v8 9 10"}));
}

TEST(HeadParameterReply, FullReplySkipsWhatTheHeadHasNot) {
    // With true the reply holds nine numbers and no ambient light: 200 is voltage high, the sixth
    // number, 120, is the on threshold, and the last, 100, is power.
    const HeadParameterList ld = parseParameterReply("QX-R40 200 100 150 050 100 120 080 090 100", true);
    EXPECT_EQ(ld[kVoltageHigh], 200);
    EXPECT_FALSE(ld[kAmbientLight]);
    EXPECT_EQ(ld[kOnThreshold], 120);
    EXPECT_EQ(ld[kPower], 100);
    // With false there are eight numbers and no on threshold: the sixth, 030, is ambient light,
    // followed by 090 optical and 100 power.
    const HeadParameterList array = parseParameterReply("QA-R12 200 100 150 050 100 030 090 100", false);
    EXPECT_EQ(array[kAmbientLight], 30);
    EXPECT_FALSE(array[kOnThreshold]);
    EXPECT_EQ(array[kOptical], 90);
    EXPECT_EQ(array[kPower], 100);
}

// Dialog 127's rules with the sample defaults and the MCU recorded.
class HeadSpecificTest : public ::testing::Test {
protected:
    // Builds the laser-diode form on the fixture's MCU access and the copied defaults file.
    HeadSpecificForm laserDiode() {
        return HeadSpecificForm("QX-R40", heads.mcuAccess(), heads.dir.file("headparm.def"));
    }
    test::SampleHeads heads;
    test::ScriptedPrompter prompts;
};

TEST_F(HeadSpecificTest, OpeningAsksTheMcuAndShowsTheDefaults) {
    HeadSpecificForm form = laserDiode();
    form.open();
    EXPECT_EQ(heads.sent, (std::vector<std::string>{"HCQX-R40", "ET"}));
    EXPECT_EQ(form.defaultLabel(kVoltageHigh), "[200]");
    EXPECT_EQ(form.defaultLabel(kAmbientLight), "[N/A]");
    EXPECT_EQ(form.defaultLabel(kOffThreshold), "[40]");
    EXPECT_FALSE(form.known(kVoltageHigh));
    EXPECT_FALSE(form.acceptEnabled());
    // Reply code 6 carries the full list and enables accept; code 2 then changes the on threshold
    // alone.
    form.onReply(6, "QX-R40 200 100 150 050 100 120 080 090 100");
    EXPECT_TRUE(form.acceptEnabled());
    form.onReply(2, "130");
    EXPECT_EQ(form.value(kOnThreshold), 130);
    // A non-numeric reply changes nothing, so current cold keeps the 50 it got from the full
    // reply.
    form.onReply(4, "x");
    EXPECT_EQ(form.value(kCurrentCold), 50);
}

TEST_F(HeadSpecificTest, ArrayHeadShowsNoThresholdDefaults) {
    HeadSpecificForm form("QA-B90", heads.mcuAccess(), heads.dir.file("headparm.def"));
    form.open();
    EXPECT_EQ(form.defaultLabel(kAmbientLight), "[70]");
    EXPECT_EQ(form.defaultLabel(kOnThreshold), "[N/A]");
    // The ambient group caption depends on the head; the QA-R12 form shows its caption even with
    // an empty defaults path.
    EXPECT_EQ(form.ambientGroupCaption(),
              " Internal Temperature Sensor Setting - Dual Colour Treatment Heads ");
    EXPECT_EQ(HeadSpecificForm("QA-R12", heads.mcuAccess(), "").ambientGroupCaption(),
              " Ambient Light Setting - QA Series Treatment Heads ");
}

TEST_F(HeadSpecificTest, TypedValuesStayWithin1To255) {
    HeadSpecificForm form = laserDiode();
    // Out-of-range values are clamped rather than refused: 0 becomes 1 and 999 becomes 255.
    form.setValue(kVoltageHigh, 0);
    EXPECT_EQ(form.value(kVoltageHigh), 1);
    form.setValue(kVoltageHigh, 999);
    EXPECT_EQ(form.value(kVoltageHigh), 255);
}

TEST_F(HeadSpecificTest, AcceptChecksThePairsInOrder) {
    struct Case {
        int high, low, hot, cold, on, off;
        std::string message; // "" when accepted
    };
    // The cases show the order of checks: voltage high must exceed voltage low, then current hot
    // must exceed current cold, then on must exceed off, and equal values fail. The second case
    // fails both the voltage pair and the current pair but reports only voltage.
    const Case cases[] = {
        {100, 100, 150, 50, 90, 40, "Voltage Monitor" + LoadString(47)},
        {100, 120, 150, 150, 90, 40, "Voltage Monitor" + LoadString(47)},
        {200, 100, 150, 150, 90, 40, "Current Load" + LoadString(47)},
        {200, 100, 150, 50, 40, 40, LoadString(25)},
        {200, 100, 150, 50, 90, 40, ""},
    };
    for (const Case& c : cases) {
        HeadSpecificForm form = laserDiode();
        // Defaults fill the fields a case leaves alone, which is where 128, 110 and 200 in the
        // accepted command come from.
        form.setDefaults();
        form.setValue(kVoltageHigh, c.high);
        form.setValue(kVoltageLow, c.low);
        form.setValue(kCurrentHot, c.hot);
        form.setValue(kCurrentCold, c.cold);
        form.setValue(kOnThreshold, c.on);
        form.setValue(kOffThreshold, c.off);
        heads.sent.clear();
        prompts.clear();
        const bool accepted = form.accept();
        EXPECT_EQ(accepted, c.message.empty()) << c.message;
        if (accepted) {
            EXPECT_EQ(heads.sent,
                      (std::vector<std::string>{"HCQX-R40 200 100 150 050 128 255 090 040 110 200", "ET"}));
            EXPECT_EQ(prompts.count(), 0u);
        } else {
            EXPECT_TRUE(heads.sent.empty());
            ASSERT_EQ(prompts.count(), 1u);
            EXPECT_EQ(prompts.shown()[0].text, c.message);
            EXPECT_EQ(prompts.shown()[0].caption, "Error...");
        }
    }
}

TEST_F(HeadSpecificTest, ArrayHeadThresholdsAreNotChecked) {
    HeadSpecificForm form("QA-R12", heads.mcuAccess(), heads.dir.file("headparm.def"));
    ASSERT_TRUE(form.setDefaults()); // ON and OFF are both 1 in the file
    // On and off values of 1 and 1 would fail the laser-diode check, yet the array head accepts
    // them and sends 255 255 in their place.
    EXPECT_TRUE(form.accept());
    EXPECT_EQ(heads.sent.at(0), "HCQA-R12 190 140 170 050 120 064 255 255 100 180");
}

TEST_F(HeadSpecificTest, WithoutDefaultsFileNothingIsShownOrSent) {
    std::remove(heads.dir.file("headparm.def").c_str());
    HeadSpecificForm form = laserDiode();
    form.open();
    EXPECT_EQ(form.defaultLabel(kVoltageHigh), "[N/A]");
    EXPECT_FALSE(form.setDefaults());
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, LoadString(48));
    EXPECT_EQ(prompts.shown()[0].caption, "Error");
    EXPECT_FALSE(form.accept()); // the MCU never answered: no values to send

    // The unit form also sends no default command without the file.
    UnitConfigurationForm unit(heads, heads.dir.file("headparm.def"));
    heads.sent.clear();
    EXPECT_FALSE(unit.setAllDefaults());
    EXPECT_TRUE(heads.sent.empty());
}

TEST_F(HeadSpecificTest, UnitConfigurationCommands) {
    UnitConfigurationForm unit(heads, heads.dir.file("headparm.def"));
    // The first confirmation is answered No, so nothing is sent and only the warning is shown.
    prompts.answer(MessageAnswer::No);
    EXPECT_FALSE(unit.setAllDefaults());
    EXPECT_TRUE(heads.sent.empty());
    EXPECT_EQ(prompts.shown().at(0).text, LoadString(50));
    EXPECT_EQ(prompts.shown().at(0).caption, "Warning");

    EXPECT_TRUE(unit.setAllDefaults());
    ASSERT_EQ(heads.sent.size(), 22u); // eleven heads, each followed by "ET"
    // The sample file's extra column spaces survive into the command text.
    EXPECT_EQ(heads.sent[0], "HCQX-R40   200 150 180  60 128   1  90  40 110 200");
    EXPECT_EQ(heads.sent[1], "ET");

    heads.sent.clear();
    prompts.clear();
    // Clearing controller memory sends CL then ET and shows two messages, string 44 before string
    // 45.
    EXPECT_TRUE(unit.clearControllerMemory());
    EXPECT_EQ(heads.sent, (std::vector<std::string>{"CL", "ET"}));
    ASSERT_EQ(prompts.count(), 2u);
    EXPECT_EQ(prompts.shown()[0].text, LoadString(44));
    EXPECT_EQ(prompts.shown()[1].text, LoadString(45));
    EXPECT_EQ(prompts.shown()[1].caption, "Message");

    // Display data follows the fixture's runState, read at the moment of asking: false at 0, true
    // once it is set to 3.
    EXPECT_FALSE(unit.displayDataEnabled());
    heads.runState = 3;
    EXPECT_TRUE(unit.displayDataEnabled());
    EXPECT_EQ(unit.modelCodeOf("QX-R 160 - Red Laser"), "QX-R40");
    EXPECT_EQ(unit.modelCodeOf("Duo Pad 90 - Red Array"), "QA-B90");
}

TEST_F(HeadSpecificTest, AllHeadsLeaveOutAndReportALineWithoutTenNumbers) {
    test::writeFile(heads.dir.file("headparm.def"),
                    "QX-R40 200 150 180 60 128 1 90 40 110 200 probe\nQA-R9 1 2 3 factory values\n");
    UnitConfigurationForm unit(heads, heads.dir.file("headparm.def"));
    heads.sent.clear();
    EXPECT_TRUE(unit.setAllDefaults());
    EXPECT_EQ(heads.sent, (std::vector<std::string>{"HCQX-R40 200 150 180 60 128 1 90 40 110 200", "ET"}));
    ASSERT_EQ(prompts.count(), 2u);
    // The second prompt is the same error, string 48, that appears when the file is missing; the
    // first prompt is not checked here.
    EXPECT_EQ(prompts.shown()[1].text, LoadString(48));
    EXPECT_EQ(prompts.shown()[1].caption, "Error");
}

} // namespace
} // namespace kelvora
