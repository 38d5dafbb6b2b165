/*
 * Exercises SerialPort against the simulator's device. It checks that NUL bytes are dropped,
 * readAvailable with true stops after one prompt, reads with non-immediate time-outs stop at the
 * size asked for, an idle line can end waitForPrompt, purge empties the input, and open reports
 * busy and missing devices. The fixture starts the simulator and opens and configures the port
 * before each test.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "mcu_simulator.h"
#include "platform/serial_port.h"
#include "platform/wine_host.h"

namespace kelvora::test {
namespace {

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.start());
        ASSERT_EQ(port.open(sim.devicePath()), SerialOpenResult::Ok);
        ASSERT_EQ(port.configure(), SerialConfigResult::Ok);
    }
    sim::McuSimulator sim;
    SerialPort port;
};

TEST_F(SerialPortTest, NulBytesAreDiscarded) {
    // The explicit length of 6 keeps the embedded NULs, where a plain literal would end the string
    // at the first one.
    sim.send(std::string("AB\0C\0>", 6));
    ASSERT_TRUE(port.waitForPrompt(std::chrono::seconds(1)));
    EXPECT_EQ(port.readAvailable(100, false), "ABC>");
}

TEST_F(SerialPortTest, MessagesAreTakenOnePromptAtATime) {
    sim.send("ST01>TM00 01>PA");
    ASSERT_TRUE(port.waitForPrompt(std::chrono::seconds(1)));
    // With true, each call returns up to and including the first '>' only. The trailing PA has no
    // prompt, so promptWaiting is false, yet readAvailable still hands it over.
    EXPECT_EQ(port.readAvailable(100, true), "ST01>");
    EXPECT_EQ(port.readAvailable(100, true), "TM00 01>");
    EXPECT_FALSE(port.promptWaiting());
    EXPECT_EQ(port.readAvailable(100, true), "PA");
}

TEST_F(SerialPortTest, SecondPhaseReadStopsAtTheRequestedSize) {
    SerialTimeouts t;
    // Turns off immediate returns, so read keeps to its time-outs and the size asked for.
    t.immediate = false;
    port.setTimeouts(t);
    sim.send("0123456789>");
    // All of it first: a line that hands the bytes over in pieces could end the read early.
    ASSERT_TRUE(port.waitForPrompt(std::chrono::seconds(10)));
    EXPECT_EQ(port.read(4), "0123");
    EXPECT_EQ(port.read(100), "456789>");
    EXPECT_EQ(port.read(10), ""); // nothing more: returns after the total time-out
}

TEST_F(SerialPortTest, WaitForPromptTimesOutOnTextWithoutPrompt) {
    sim.send("NO PROMPT");
    EXPECT_FALSE(port.waitForPrompt(std::chrono::milliseconds(100)));
    // Unlike the 100 ms wait above, this one returns true although no prompt ever came.
    EXPECT_TRUE(port.waitForPrompt(std::chrono::milliseconds(1000), 50)); // idle text ends the wait
    EXPECT_EQ(port.readAvailable(100, true), "NO PROMPT");
}

TEST_F(SerialPortTest, PurgeDropsWhatWasWaiting) {
    sim.send("OLD>");
    ASSERT_TRUE(port.waitForPrompt(std::chrono::seconds(1)));
    // Everything received before the purge, prompt included, is gone afterwards.
    port.purge();
    EXPECT_EQ(port.readAvailable(100, false), "");
}

// SetUp's port already holds the device, so a second SerialPort is refused with Busy until the
// first is closed.
TEST_F(SerialPortTest, SecondOpenIsRefusedAsBusyAndAfterCloseSucceeds) {
    if (runningUnderWine()) GTEST_SKIP() << "Wine lets a second open of a port held without sharing through";
    SerialPort other;
    EXPECT_EQ(other.open(sim.devicePath()), SerialOpenResult::Busy);
    port.close();
    EXPECT_EQ(other.open(sim.devicePath()), SerialOpenResult::Ok);
}

TEST(SerialPortOpen, MissingDeviceIsNotFound) {
    SerialPort port;
    // err receives the open's error code; it starts at 0 so the Windows check shows it was set.
    int err = 0;
    EXPECT_EQ(port.open("/nonexistent/tty", &err), SerialOpenResult::NotFound);
#ifdef _WIN32
    EXPECT_NE(err, 0); // the system's error code, which for a path is not errno's
#else
    EXPECT_EQ(err, ENOENT);
#endif
}

} // namespace
} // namespace kelvora::test
