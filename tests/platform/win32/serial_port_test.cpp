#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <thread>

#include "platform/serial_devices.h"
#include "platform/serial_port.h"
#include "win32_fixture.h"

// These talk to the MCU simulator on the port named by KELVORA_TEST_PORT ("COM1"), which
// scripts/windows/test.sh maps to the simulator's pseudo-terminal. Without it they are skipped.
namespace kelvora {
namespace {

class Win32SerialPort : public ::testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("KELVORA_TEST_PORT");
        if (!name || !*name) GTEST_SKIP() << "KELVORA_TEST_PORT names no port";
        port_ = name;
        int error = 0;
        ASSERT_EQ(serial_.open(port_, &error), SerialOpenResult::Ok) << "error " << error;
        ASSERT_EQ(serial_.configure(), SerialConfigResult::Ok);
        serial_.purge();
    }

    std::string ask(const std::string& command) {
        EXPECT_TRUE(serial_.writeAll(command + "\r"));
        EXPECT_TRUE(serial_.waitForPrompt(std::chrono::seconds(5)));
        return serial_.readMessage(4096);
    }

    std::string port_;
    SerialPort serial_;
};

TEST_F(Win32SerialPort, AnExchangeEndsAtThePrompt) {
    EXPECT_EQ(ask(""), ">");
    const std::string version = ask("VE");
    EXPECT_EQ(version.rfind("VE", 0), 0u) << version;
    EXPECT_EQ(version.back(), '>');
    // A read under waiting time-outs ends at the prompt, not at the time-out.
    SerialTimeouts waiting;
    waiting.immediate = false;
    waiting.totalCapMs = 5000;
    waiting.constantMs = 5000;
    serial_.setTimeouts(waiting);
    ASSERT_TRUE(serial_.writeAll("QS\r"));
    const std::string capacity = serial_.read(4096);
    EXPECT_EQ(capacity.rfind("QS", 0), 0u) << capacity;
    EXPECT_EQ(capacity.back(), '>');
}

// A wait that times out is cancelled and leaves the port as it was for the next exchange.
TEST_F(Win32SerialPort, AWaitThatTimesOutLeavesThePortUsable) {
    EXPECT_FALSE(serial_.waitForData(std::chrono::milliseconds(50)));
    EXPECT_FALSE(serial_.waitForPrompt(std::chrono::milliseconds(50)));
    EXPECT_EQ(serial_.readAvailable(4096, false), "");
    EXPECT_EQ(ask("LH"), "LHQX-R40 ->");
    EXPECT_EQ(serial_.receivedCount(), serial_.consumedCount());
}

// The reader waits on the port while the other thread writes: the write does not wait for the
// reader, and the reader wakes for the answer.
TEST_F(Win32SerialPort, AWriteGoesOutDuringTheReadersWait) {
    std::promise<void> waiting;
    auto reader = std::async(std::launch::async, [&] {
        waiting.set_value();
        return serial_.waitForData(std::chrono::seconds(10));
    });
    waiting.get_future().wait();
    EXPECT_TRUE(serial_.writeAll("VE\r"));
    EXPECT_TRUE(reader.get());
    EXPECT_TRUE(serial_.waitForPrompt(std::chrono::seconds(5)));
    EXPECT_EQ(serial_.readMessage(4096).rfind("VE", 0), 0u);
}

// Windows opens a port for one handle at a time and answers a second open with "access denied";
// Wine lets the second open through, so under Wine this only checks that the first still works.
TEST_F(Win32SerialPort, ASecondOpenOfAHeldPortIsRefusedOnWindows) {
    SerialPort second;
    const SerialOpenResult r = second.open(port_);
    if (test::runningUnderWine()) {
        second.close();
    } else {
        EXPECT_EQ(r, SerialOpenResult::Busy);
    }
    EXPECT_EQ(ask(""), ">");
}

TEST(Win32SerialDevices, MissingPortsAreNotFound) {
    SerialPort port;
    EXPECT_EQ(port.open("COM219"), SerialOpenResult::NotFound);
    EXPECT_FALSE(serialDeviceExists("COM219"));
    for (const std::string& name : findSerialDevices()) EXPECT_EQ(name.rfind("COM", 0), 0u) << name;
}

} // namespace
} // namespace kelvora
