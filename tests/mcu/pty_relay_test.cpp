#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/serial_port.h"
#include "pty_relay.h"
#include "support/temp_dir.h"

namespace kelvora::test {
namespace {

// The relay that stands for a null-modem cable between a Windows program's COM1 and its
// simulator's COM2, with both ends opened as the serial port opens them.
class PtyRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(relay.open(dir.file("com1"), dir.file("com2")));
        thread = std::thread([this] { relay.run(quit); });
        for (SerialPort* port : {&program, &simulator}) {
            ASSERT_EQ(port->open(dir.file(port == &program ? "com1" : "com2")), SerialOpenResult::Ok);
            ASSERT_EQ(port->configure(), SerialConfigResult::Ok);
        }
    }
    void TearDown() override {
        quit = true;
        if (thread.joinable()) thread.join();
    }
    static std::string receive(SerialPort& port) {
        if (!port.waitForPrompt(std::chrono::seconds(2))) return "(nothing)";
        return port.readAvailable(4096, true);
    }

    TempWorkDir dir;
    sim::PtyRelay relay;
    std::atomic<bool> quit{false};
    std::thread thread;
    SerialPort program;
    SerialPort simulator;
};

TEST_F(PtyRelayTest, BytesPassUnchangedBothWays) {
    const std::string command = "HC1 \r\n\x7f\x1b\xff~>";
    ASSERT_TRUE(program.writeAll(command));
    EXPECT_EQ(receive(simulator), command);
    ASSERT_TRUE(simulator.writeAll("TM00 01>\r"));
    EXPECT_EQ(receive(program), "TM00 01>");
}

} // namespace
} // namespace kelvora::test
