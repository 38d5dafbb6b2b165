/*
 * Exercises the head catalogue update and a calculation reply against the MCU simulator through
 * the real serial link. SetUp gives the simulator canned FP, DP and SS replies, opens the port and
 * waits out the greeting. Each test then sends one frame and checks both the frames the simulator
 * saw and what was stored.
 */
#include <gtest/gtest.h>

#include "head_fixture.h"
#include "mcu/serial_link.h"
#include "mcu_simulator.h"
#include "prescription/head_records.h"
#include "prescription/head_select.h"
#include "prescription/mcu_access.h"
#include "prescription/power_calculation.h"
#include "shell/app_ini.h"
#include "support/scripted_prompter.h"

namespace kelvora {
namespace {

// The head catalogue against the simulated MCU, through the real serial link.
class HeadUpdateOnTheLink : public ::testing::Test {
protected:
    void SetUp() override {
        sim.update([](sim::SimSettings& s) {
            s.head1 = "QX-R40";
            s.faults.replyFor["FP"] = "FP1 3R 0 45 12";
            s.faults.replyFor["DP"] = "DP0A 2C 01C2 28";
            s.faults.replyFor["SS"] = "SS1 1 1 AlGaInP 3 665 20 8 30 450";
        });
        ASSERT_TRUE(sim.start());
        writeIniString(ini::Com1Device.section, ini::Com1Device.key, sim.devicePath());
        writeIni(ini::Port, "COM1");
        connectPrescriptionToMcu(link, heads, power);
        link.selectPort();
        ASSERT_TRUE(link.portOpen());
        ASSERT_TRUE(sim.waitForFrame("ET", std::chrono::seconds(10))); // the greeting's last frame
        // Clearing the log after the greeting leaves only each test's own frames in frames().
        sim.clearLog();
    }

    test::SampleHeads heads;
    test::ScriptedPrompter prompts;
    sim::McuSimulator sim;
    PowerCalculation power{heads}; // outlives the link that hands it replies
    SerialMcuLink link;
};

TEST_F(HeadUpdateOnTheLink, NewVersionIsFetchedAndSaved) {
    // 2.20 differs from the catalogue's 2.10, so the HI reply starts the whole fetch.
    sim.update([](sim::SimSettings& s) { s.headVersion = "2.20"; });
    std::string name = "QX-R40";
    heads.selectHead(name);
    link.writeRead("HIQX-R40");
    EXPECT_EQ(sim.frames(), (std::vector<std::string>{"HIQX-R40", "HSQX-R40~", "FP", "DP", "SS1"}));
    const std::string file = test::readFile(heads.dir.file("headinfo.kvd"));
    // Each stored line is the canned reply with its two-letter code removed; for SS1 1 1 the
    // source number is also dropped, leaving 1 1.
    const std::string updated =
        "QX-R40\n\t2.20\n\t1 3R 0 45 12\n\t0A 2C 01C2 28\n\t1 1 AlGaInP 3 665 20 8 30 450\n";
    EXPECT_EQ(file.substr(0, updated.size()), updated);
    EXPECT_EQ(heads.selectedHead().version, "2.20");
}

TEST_F(HeadUpdateOnTheLink, SameVersionSendsNothingMore) {
    sim.update([](sim::SimSettings& s) { s.headVersion = "2.10"; });
    std::string name = "QX-R40";
    heads.selectHead(name);
    const std::string before = test::readFile(heads.dir.file("headinfo.kvd"));
    link.writeRead("HIQX-R40");
    // A matching version ends the exchange at HI and leaves the file byte for byte as it was.
    EXPECT_EQ(sim.frames(), std::vector<std::string>{"HIQX-R40"});
    EXPECT_EQ(test::readFile(heads.dir.file("headinfo.kvd")), before);
}

TEST_F(HeadUpdateOnTheLink, CalculationReplyComesBackThroughTheTable) {
    sim.update([](sim::SimSettings& s) { s.faults.replyFor["CR"] = "CR0A 400000"; });
    Prescription p;
    p.steps.resize(1);
    p.steps[0].headName = "QX-R40";
    p.steps[0].headMaxPower = 400;
    power.setCurrentStep(p, 0);
    // The CR reply goes through the link's reply table to the power calculation, which writes the
    // peak power of step 0.
    link.writeRead("CR");
    EXPECT_EQ(p.steps[0].peakPower, 2000);
}

} // namespace
} // namespace kelvora
