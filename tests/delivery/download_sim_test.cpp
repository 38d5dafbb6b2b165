/*
 * Runs the download dialog against a simulated unit on a pseudo-terminal, through the real serial
 * link. Setup loads the head catalogue and writes the download catalogues. It then starts the
 * simulator with 20 treatments, 100 steps and pacing off, and points COM1 at its device before
 * selecting the port. It also waits out the greeting, so each test's frame log starts clean. One
 * test checks a two-treatment send frame by frame, checks the list file byte by byte and reopens
 * it. The other makes the unit vanish mid-send.
 */
#include <gtest/gtest.h>

#include "delivery/download_catalogue.h"
#include "delivery/download_file.h"
#include "delivery/download_session.h"
#include "download_fixture.h"
#include "mcu/serial_link.h"
#include "mcu_simulator.h"
#include "platform/wine_host.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "shell/app_ini.h"

using namespace kelvora;
using Frames = std::vector<std::string>;

namespace {

// The download against the simulated unit on a pseudo-terminal, through the real serial link.
class DownloadSim : public ::testing::Test {
protected:
    void SetUp() override {
        heads.parseHeadCatalogue(test::readFile(std::string(KELVORA_CONTENT_DIR) + "/headinfo.kvd"));
        test::writeDownloadCatalogues();
        sim.update([](sim::SimSettings& s) {
            s.pacing = false;
            s.maxTreatments = 20;
            s.maxSteps = 100;
        });
        ASSERT_TRUE(sim.start());
        // The ini must name the simulator's device before selectPort(), which opens whatever COM1
        // names.
        writeIniString(ini::Com1Device.section, ini::Com1Device.key, sim.devicePath());
        writeIni(ini::Port, "COM1");
        link.selectPort();
        ASSERT_TRUE(link.portOpen());
        // The greeting's frames are cleared, so each test compares only what its own actions sent.
        ASSERT_TRUE(sim.waitForFrame("ET", std::chrono::seconds(10))); // the greeting's last frame
        sim.clearLog();
    }
    // Resets the slot's prescription, loads the named treatment from the database chosen by
    // biColour, and marks it defined only if loading succeeded. It then adds it at depth 0.
    void pick(DownloadList& list, const std::string& name, bool biColour) {
        Prescription& current = prescriptions.currentPrescription();
        current = {};
        current.treatmentName = name;
        DatabaseScope database(heads, biColour);
        current.defined = loadTreatmentByName(heads, current, name) ? 1 : 0;
        list.addPicked(current, 0, biColour);
    }

    test::TempWorkDir dir;
    test::ScriptedPrompter prompter;
    sim::McuSimulator sim;
    SerialMcuLink link;
    Heads heads;
    // Picks go through the prescription of the slot in use, as in the program.
    PrescriptionSlots prescriptions;
};

// Step numbers run across the whole download, so the second treatment's steps are "SE04" and
// "SE05". "ES0" marks a treatment's last step and "ES2" any other.
Frames stepFrames(const std::string& head, int stepNumber, bool last) {
    char se[8];
    std::snprintf(se, sizeof se, "SE%02d", stepNumber);
    return {"HS" + head + "~", "DU0100", last ? "ES0" : "ES2", "MS4", "AM7FFFFF", se};
}

TEST_F(DownloadSim, TwoTreatmentsAreStoredInTheUnitAndTheFileAndReadBack) {
    DownloadSession session(link, heads, "DLTREAT.KVD");
    session.open();
    DownloadList& list = session.list();
    EXPECT_EQ(list.counterText(kDownloadMaxCount), "20");
    EXPECT_EQ(list.counterText(kDownloadMaxSteps), "100");
    pick(list, "Knee - Pain - Acute", false);
    pick(list, "Shoulder - Stiff - Morning", true);
    ASSERT_EQ(list.steps(), 5u);

    sim.clearLog();
    std::vector<std::string> statuses;
    // The callback records a status only when it differs from the previous one, giving one entry
    // per step.
    const DownloadOutcome outcome = session.send([&] {
        const std::string& now = list.status();
        if (!now.empty() && (statuses.empty() || statuses.back() != now)) statuses.push_back(now);
    });
    EXPECT_EQ(outcome, DownloadOutcome::Sent);

    Frames expected = {"CL", "ET", "NA01 01 Knee~Pain~Acute"};
    for (int s = 1; s <= 3; ++s) {
        const Frames f = stepFrames("QX-R40", s, s == 3);
        expected.insert(expected.end(), f.begin(), f.end());
    }
    // The second number follows on from the first treatment's three steps, so it reads 04.
    expected.push_back("NA02 04 Shoulder~Stiff~Morning");
    for (int s = 4; s <= 5; ++s) {
        const Frames f = stepFrames("QX-R40", s, s == 5);
        expected.insert(expected.end(), f.begin(), f.end());
    }
    expected.push_back("ET");
    ASSERT_TRUE(sim.waitForFrames(expected.size(), std::chrono::seconds(5)));
    EXPECT_EQ(sim.frames(), expected);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), "Sending step 1 of 5");
    EXPECT_EQ(statuses.size(), 5u);
    EXPECT_EQ(statuses.back(), "Sending step 5 of 5");

    // The file, byte by byte: steps 5, two entries, the second from the bi-colour database.
    std::string bytes("\x05\x00\x02\x00", 4);
    // Expected file: header 5 steps and 2 entries, then each name padded to 186 bytes plus its
    // database byte.
    for (const auto& [name, database] :
         {std::pair<std::string, char>{"Knee - Pain - Acute", 0}, {"Shoulder - Stiff - Morning", 1}}) {
        std::string field = name;
        field.resize(186, '\0');
        bytes += field + database;
    }
    EXPECT_EQ(test::readFile("DLTREAT.KVD"), bytes);

    // Opened again: the same list, each entry with its database.
    DownloadSession again(link, heads, "DLTREAT.KVD");
    again.open();
    // Reopening must restore every entry with its database, and the counters must match what was
    // sent.
    EXPECT_EQ(again.list().entries(), list.entries());
    EXPECT_EQ(again.list().counterText(kDownloadSteps), "5");
    EXPECT_EQ(again.list().counterText(kDownloadCount), "2");
    EXPECT_EQ(prompter.count(), 0u);
}

// Dropping the unit at "SE02" must close the port and end with LinkLost. The unit was already
// cleared, so the file must still hold the whole list being sent.
TEST_F(DownloadSim, VanishedUnitEndsTheDownloadWithTheLinksMessage) {
    if (runningUnderWine()) GTEST_SKIP() << "Wine sees no hang-up when the device behind a port goes away";
    link.setTiming({200, 14000});
    DownloadSession session(link, heads, "DLTREAT.KVD");
    session.open();
    pick(session.list(), "Knee - Pain - Acute", false);
    pick(session.list(), "Knee - Tips group - Strong", false);
    sim.setFrameListener([this](const std::string& frame) {
        if (frame == "SE02") sim.vanish();
    });
    EXPECT_EQ(session.send({}), DownloadOutcome::LinkLost);
    EXPECT_FALSE(link.portOpen());
    ASSERT_GE(prompter.count(), 1u);
    EXPECT_EQ(prompter.shown().back().text.substr(0, 30), "Kelvora\xAE Central Controller Un");
    // The unit was cleared, so the file holds the list that was being sent, whole.
    EXPECT_EQ(decodeDownloadFile(test::readFile("DLTREAT.KVD")).entries, session.list().entries());
}

} // namespace
