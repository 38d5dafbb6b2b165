/*
 * Checks the MCU serial trace: the format of one entry, what an exchange and the reader write when
 * the MCU key in the serial interface section is set to log, and that nothing is written
 * otherwise. The fixture pins the clock for every test so entries carry a fixed stamp, and clears
 * it before LinkTest's own tear-down.
 */
#include "link_fixture.h"
#include <chrono>
#include <cstdio>
#include <thread>

#include "mcu/reader_thread.h"
#include "mcu/serial_trace.h"
#include "platform/clock.h"
#include "shell/app_ini.h"

namespace kelvora::test {
namespace {

class SerialTrace : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        // Entries show the stamp to the minute as day/month/year hour:minutes, with the day
        // unpadded and the minutes padded to two digits.
        setClock([] { return LocalTime{2026, 3, 4, 5, 6, 7, 3}; });
    }
    void TearDown() override {
        // Clears the fixed clock before the base TearDown stops the reader.
        setClock({});
        LinkTest::TearDown();
    }
};

TEST_F(SerialTrace, EntryFormat) {
    EXPECT_EQ(formatSerialLogEntry("RM RM> [0]", "WriteRead:Complete"),
              "[2026/3/4 5:06] WriteRead:Complete [RM RM> [0]] \n");
    // Entries are cut to 511 characters, so a 600-character message gives an entry of exactly that
    // length.
    EXPECT_EQ(formatSerialLogEntry(std::string(600, 'x'), "Thread").size(), 511u);
}

TEST_F(SerialTrace, ExchangeIsTracedWhenTheLogIsOn) {
    writeIniString("serial interface", "MCU", "log");
    openLink();
    link->writeRead("RM");
    link->writeRts();
    // Opening writes the greeting's ET entry before the exchange; the file's lines end in \r\n,
    // although formatSerialLogEntry ends with \n alone.
    EXPECT_EQ(readFile(dir.file("KelvoraMCU.txt")), "[2026/3/4 5:06] WriteET: [ET] \r\n"
                                                    "[2026/3/4 5:06] WriteRead:Complete [RM RM> [0]] \r\n"
                                                    "[2026/3/4 5:06] WriteRTS: [>] \r\n");
}

TEST_F(SerialTrace, ReaderTracesMessagesAndTheirPieces) {
    writeIniString("serial interface", "MCU", "log");
    openLink();
    // Deletes what the greeting wrote, so the file holds only the reader's entries.
    std::remove("KelvoraMCU.txt");
    link->startReader();
    sim.send("ST01TM0003>");
    // Polls until the UI thread has run at least one queued task, sleeping 10 ms between tries, at
    // most 50 times.
    for (int i = 0; i < 50 && ui.runPending() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    link->stopReader();
    // The reader logs the whole message under Thread, then each split piece under ThreadCorrect.
    EXPECT_EQ(readFile(dir.file("KelvoraMCU.txt")), "[2026/3/4 5:06] Thread [ST01TM0003>] \r\n"
                                                    "[2026/3/4 5:06] ThreadCorrect [ST01T] \r\n"
                                                    "[2026/3/4 5:06] ThreadCorrect [TM0003>] \r\n");
}

TEST_F(SerialTrace, NothingIsWrittenWhenTheLogIsOff) {
    openLink();
    link->writeRead("RM");
    EXPECT_EQ(readFile(dir.file("KelvoraMCU.txt")), "");
}

} // namespace
} // namespace kelvora::test
