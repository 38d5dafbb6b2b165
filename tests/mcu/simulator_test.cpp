/*
 * Drives the MCU simulator through a SerialPort, as the program would, to check its replies and
 * its run of uploaded treatment steps. The fixture sets the simulator's speed before start, then
 * opens and configures the port. command sends one command ended by a carriage return and returns
 * the reply up to its prompt, or "(none)" after a second without one. reportsUntil collects
 * unasked reports until a given one arrives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mcu_simulator.h"
#include "platform/serial_port.h"

namespace kelvora::test {
namespace {

using Clock = std::chrono::steady_clock;

class Simulator : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before start, so it holds from the first command on.
        sim.update([](sim::SimSettings& s) { s.speed = 10; });
        ASSERT_TRUE(sim.start());
        ASSERT_EQ(port.open(sim.devicePath()), SerialOpenResult::Ok);
        ASSERT_EQ(port.configure(), SerialConfigResult::Ok);
    }
    std::string command(const std::string& c) {
        port.writeAll(c + "\r");
        if (!port.waitForPrompt(std::chrono::seconds(1))) return "(none)";
        return port.readAvailable(4096, true);
    }
    // Every report until `last` arrives (or five seconds pass).
    std::vector<std::string> reportsUntil(const std::string& last) {
        std::vector<std::string> out;
        const auto end = Clock::now() + std::chrono::seconds(5);
        // Loops while time remains and the last report is not the one asked for; each 50 ms wait
        // that sees a prompt adds one report, so a missing last report ends after five seconds
        // with whatever came.
        while (Clock::now() < end && (out.empty() || out.back() != last))
            if (port.waitForPrompt(std::chrono::milliseconds(50)))
                out.push_back(port.readAvailable(4096, true));
        return out;
    }
    sim::McuSimulator sim;
    SerialPort port;
};

TEST_F(Simulator, RunsTheUploadedStepsAndStops) {
    // Each upload command is answered by its own two-letter code and a prompt, for example DU0002
    // gives DU>.
    for (const char* c : {"NA00 00 [custom treatment]~~", "DU0002", "ES2", "SR01", "DU0001", "ES0", "SR02"})
        EXPECT_EQ(command(c), std::string(c).substr(0, 2) + ">");
    // EN is answered with ST01>; the reports after it come unasked and are collected below.
    EXPECT_EQ(command("EN"), "ST01>");
    const std::vector<std::string> expected{"TM00 01>", "TM00 02>", "PA02 0>", "ST02>",
                                            "TM00 03>", "PA00>",    "SP>"};
    EXPECT_EQ(reportsUntil("SP>"), expected);
}

TEST_F(Simulator, AnswersTheFixedReplies) {
    // An empty command still gets a bare prompt.
    EXPECT_EQ(command(""), ">");
    // Only the tail from position 16 on is compared.
    EXPECT_EQ(command("VE").substr(16), "3.44>");
    EXPECT_EQ(command("QS"), "QS20 200>");
    EXPECT_EQ(command("EF3"), "EF3>");
    // A code the simulator does not know gets the ER0 reply.
    EXPECT_EQ(command("XX"), "ER0:ERROR COMMAND RECEIVED>");
    // Once the settings mark the simulator locked, RM is answered with SL>.
    sim.update([](sim::SimSettings& s) { s.locked = true; });
    EXPECT_EQ(command("RM"), "SL>");
}

// Head read-outs come from the same catalogue text the program loads, so an update the program
// asks for writes back what the catalogue already says.
TEST_F(Simulator, ReadsOutTheHeadLastAskedFor) {
    // The first head's lines end in \r\n and the second's in \n alone, so parseSimHeads must
    // accept both.
    const std::string headinfo =
        "QX-R40\r\n\t2.10\r\n\t1 3R 0 40 10\r\n\t0A 2C 0190 28\r\n"
        "\t1 1 AlGaInP 3 660 20 8 30 400\r\n"
        "QX-I80\n\t2.10\n\t1 3B 0 80 10\n\t0A 3A 0320 28\n\t1 1 GaAlAs 3 808 30 10 32 800\n";
    const auto heads = sim::parseSimHeads(headinfo);
    ASSERT_EQ(heads.size(), 2u);
    sim.update([&](sim::SimSettings& s) { s.heads = heads; });
    // HI selects a head; FP, DP and SS1 then read out the later lines of that head's entry, each
    // without its leading tab.
    EXPECT_EQ(command("HIQX-I80"), "HIQX-I80 2.10>");
    EXPECT_EQ(command("FP"), "FP1 3B 0 80 10>");
    EXPECT_EQ(command("DP"), "DP0A 3A 0320 28>");
    EXPECT_EQ(command("SS1"), "SS1 1 1 GaAlAs 3 808 30 10 32 800>");
    // Selecting the other head switches later read-outs to it.
    EXPECT_EQ(command("HIQX-R40"), "HIQX-R40 2.10>");
    EXPECT_EQ(command("SS1"), "SS1 1 1 AlGaInP 3 660 20 8 30 400>");
    // Once headVersion is set, the HI reply gives that version instead of the one in the
    // catalogue.
    sim.update([](sim::SimSettings& s) { s.headVersion = "2.20"; });
    EXPECT_EQ(command("HIQX-R40"), "HIQX-R40 2.20>");
}

// The built-in default entry for QX-R40 must match the sample catalogue's entry in the content
// folder, field by field.
TEST(SimulatorHeads, DefaultHeadMatchesTheSampleCatalogue) {
    // Opened in binary, so the line ends reach the parser unchanged.
    std::ifstream in(std::string(KELVORA_CONTENT_DIR) + "/headinfo.kvd", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto sample = sim::parseSimHeads(text.str());
    ASSERT_EQ(sample.count("QX-R40"), 1u);
    const auto defaults = sim::defaultSimHeads();
    ASSERT_EQ(defaults.count("QX-R40"), 1u);
    const auto& d = defaults.at("QX-R40");
    const auto& e = sample.at("QX-R40");
    EXPECT_EQ(d.version, e.version);
    EXPECT_EQ(d.parameters, e.parameters);
    EXPECT_EQ(d.crunch, e.crunch);
    EXPECT_EQ(d.source, e.source);
}

} // namespace
} // namespace kelvora::test
