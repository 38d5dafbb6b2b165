/*
 * Checks the text of each command built for one treatment step: two letters, then a field of fixed
 * width. The duration is shown as minutes and two-digit seconds, and the amplitude and timing
 * values as clamped hex. The mode is a single character, and head and treatment names are cut and
 * joined with '~'. A value outside its field is held at the field's end and never wrapped.
 */
#include <gtest/gtest.h>

#include "delivery/step_commands.h"

using namespace kelvora;

TEST(StepCommands, DurationAsMinutesAndSeconds) {
    EXPECT_EQ(duCommand(90 * 60), "DU9000");
    EXPECT_EQ(duCommand(125 * 60), "DU12500");
    EXPECT_EQ(duCommand(59), "DU0059");
    // 65535 s is 1092 min 15 s, so the minutes part widens past two digits rather than being cut.
    EXPECT_EQ(duCommand(65535), "DU109215");
}

// The scale is 0x7FFFFF: 1 % gives 83886.07, truncated to 83886, plus one is 83887 = 0x0147AF; 50
// % gives 4194303 + 1 = 0x400000; only 0 and 100 are sent exactly.
TEST(StepCommands, AmplitudeIsTruncatedPlusOneBetweenTheEnds) {
    const std::pair<int, const char*> cases[] = {
        {0, "AM000000"},  {1, "AM0147AF"},   {50, "AM400000"},
        {99, "AM7EB851"}, {100, "AM7FFFFF"}, {250, "AM7FFFFF"}, // never more than full output
    };
    for (const auto& [power, expected] : cases)
        EXPECT_EQ(amCommand(static_cast<std::uint16_t>(power)), expected) << power;
}

TEST(StepCommands, ModulationAndPulseFields) {
    EXPECT_EQ(frCommand(3000), "FR000BB8");
    // Frequency has six hex digits, so 0x1000000 is held at FFFFFF.
    EXPECT_EQ(frCommand(0x1000000), "FRFFFFFF");
    // Duty is sent in tens, truncated: 50 and 55 both become 05.
    EXPECT_EQ(dyCommand(50), "DY05");
    EXPECT_EQ(dyCommand(55), "DY05");
    EXPECT_EQ(wfCommand(2), "WF2");
    EXPECT_EQ(poCommand(16667), "PO411B");
    EXPECT_EQ(pfCommand(100), "PF0064");
    EXPECT_EQ(poCommand(70000), "POFFFF");
    EXPECT_EQ(pfCommand(-5), "PF0000");
}

TEST(StepCommands, ModeCharacterAndStoreCommands) {
    EXPECT_EQ(msCommand(0), "MS4");
    EXPECT_EQ(msCommand(1), "MS1");
    EXPECT_EQ(msCommand(2), "MS2");
    // Any mode other than 1 or 2 is sent as 4.
    EXPECT_EQ(msCommand(7), "MS4");
    EXPECT_EQ(storeStepCommand(true, 3), "SR03");
    EXPECT_EQ(storeStepCommand(false, 12), "SE12");
    EXPECT_EQ(esCommand(0), "ES0");
    EXPECT_EQ(esCommand(2), "ES2");
}

TEST(StepCommands, HeadNameIsCutToTwelve) {
    EXPECT_EQ(hsCommand("QX-R40"), "HSQX-R40~");
    // The head name is cut to its first twelve characters, "QA-R36 Helio", before the '~'.
    EXPECT_EQ(hsCommand("QA-R36 Helio Pad 36"), "HSQA-R36 Helio~");
    EXPECT_EQ(wsCommand(true), "WSR");
    EXPECT_EQ(wsCommand(false), "WSI");
}

TEST(StepCommands, TreatmentNameForms) {
    EXPECT_EQ(naCommand(0, 0, "Musculoskeletal - Lower back - Acute strain"),
              "NA00 00 Musculoskeletal~Lower back~Acute strain");
    EXPECT_EQ(naCommand(0, 0, "[custom treatment]"), "NA00 00 [custom treatment]~~");
    // The name splits on " - " into three '~'-separated parts, and the first part is cut to 20
    // characters.
    EXPECT_EQ(naCommand(3, 12, "An overlong category name - B - C"), "NA03 12 An overlong category~B~C");
    // A name without separators cannot be split; it still makes a well-formed command.
    EXPECT_EQ(naCommand(0, 0, "Plain"), "NA00 00 Plain~~");
}
