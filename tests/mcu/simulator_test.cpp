#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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
        while (Clock::now() < end && (out.empty() || out.back() != last))
            if (port.waitForPrompt(std::chrono::milliseconds(50)))
                out.push_back(port.readAvailable(4096, true));
        return out;
    }
    sim::McuSimulator sim;
    SerialPort port;
};

TEST_F(Simulator, RunsTheUploadedStepsAndStops) {
    for (const char* c : {"NA00 00 [custom treatment]~~", "DU0002", "ES2", "SR01", "DU0001", "ES0", "SR02"})
        EXPECT_EQ(command(c), std::string(c).substr(0, 2) + ">");
    EXPECT_EQ(command("EN"), "ST01>");
    const std::vector<std::string> expected{"TM00 01>", "TM00 02>", "PA02 0>", "ST02>",
                                            "TM00 03>", "PA00>",    "SP>"};
    EXPECT_EQ(reportsUntil("SP>"), expected);
}

TEST_F(Simulator, AnswersTheFixedReplies) {
    EXPECT_EQ(command(""), ">");
    EXPECT_EQ(command("VE").substr(16), "3.44>");
    EXPECT_EQ(command("QS"), "QS20 200>");
    EXPECT_EQ(command("EF3"), "EF3>");
    EXPECT_EQ(command("XX"), "ER0:ERROR COMMAND RECEIVED>");
    sim.update([](sim::SimSettings& s) { s.locked = true; });
    EXPECT_EQ(command("RM"), "SL>");
}

} // namespace
} // namespace kelvora::test
