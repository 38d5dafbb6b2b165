/*
 * Runs HeadSpecificForm against the MCU simulator over the real serial link: one form is opened
 * and its changed values are written, then a second form checks that they read back.
 */
#include <gtest/gtest.h>

#include "head_fixture.h"
#include "mcu/serial_link.h"
#include "mcu_simulator.h"
#include "prescription/head_specific_form.h"
#include "prescription/mcu_access.h"
#include "prescription/power_calculation.h"
#include "shell/app_ini.h"
#include "support/scripted_prompter.h"

namespace kelvora {
namespace {

// Head-specific parameters written to the simulated MCU through the real serial link and read back.
TEST(HeadParametersOnTheLink, WrittenValuesAreReadBack) {
    test::SampleHeads heads;
    test::ScriptedPrompter prompts;
    sim::McuSimulator sim;
    ASSERT_TRUE(sim.start());
    // The COM1 device entry is pointed at the simulator before selectPort opens the port.
    writeIniString(ini::Com1Device.section, ini::Com1Device.key, sim.devicePath());
    writeIni(ini::Port, "COM1");
    PowerCalculation power{heads};
    SerialMcuLink link;
    connectPrescriptionToMcu(link, heads, power);
    HeadParameterReplies replies;
    connectHeadParameterReplies(link, replies);
    link.selectPort();
    ASSERT_TRUE(link.portOpen());

    {
        HeadSpecificForm form("QA-R36", heads.mcuAccess(), heads.dir.file("headparm.def"));
        // Replies reach only the form set here, so it is reset to null before the block ends and
        // the form is destroyed.
        replies.setOpenForm(&form);
        form.open();
        ASSERT_TRUE(form.acceptEnabled());
        EXPECT_EQ(form.value(kVoltageHigh), 200);
        EXPECT_EQ(form.value(kAmbientLight), 30);
        form.setValue(kVoltageHigh, 222);
        form.setValue(kAmbientLight, 77);
        form.setValue(kPower, 199);
        ASSERT_TRUE(form.accept());
        replies.setOpenForm(nullptr);
    }
    // A new form gets its values from the simulator, not from the first form.
    HeadSpecificForm again("QA-R36", heads.mcuAccess(), heads.dir.file("headparm.def"));
    replies.setOpenForm(&again);
    again.open();
    EXPECT_EQ(again.value(kVoltageHigh), 222);
    EXPECT_EQ(again.value(kAmbientLight), 77);
    EXPECT_EQ(again.value(kPower), 199);
    // Voltage low was not set in the first form, and it reads 100.
    EXPECT_EQ(again.value(kVoltageLow), 100);
    replies.setOpenForm(nullptr);
}

} // namespace
} // namespace kelvora
