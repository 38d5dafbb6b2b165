/*
 * Checks how the link picks its serial port from the INI settings and greets the MCU, using the
 * same simulated unit and scripted prompter. selectPort reads the Port name, opens the device
 * mapped to it under serial devices, sends carriage returns until the unit gives its prompt, and
 * then sends ET. Tests cover empty or unlisted port names, a unit that answers without the prompt
 * or not at all, and devices that are missing, not permitted or already held. They also cover the
 * MCU trace value, closing the session and saving a port name.
 */
#include <filesystem>

#include "link_fixture.h"
#include "platform/serial_port.h"
#include "platform/wine_host.h"
#include "shell/app_ini.h"
#include "shell/string_table.h"
#include "support/process_facts.h"

namespace kelvora::test {
namespace {

using Greeting = LinkTest;

// The unit answers the carriage return with its prompt, so ET follows at once and the port stays
// open as COM1.
TEST_F(Greeting, PromptBringsTheLinkUpAndEndsTheTransmission) {
    link->selectPort();
    EXPECT_TRUE(link->portOpen());
    EXPECT_EQ(link->portName(), "COM1");
    EXPECT_EQ(sim.received(), "\rET\r");
    EXPECT_EQ(prompter.count(), 0u);
}

TEST_F(Greeting, MissingPortKeyUsesCom1AndWritesItBack) {
    // An empty Port value counts as missing: COM1 is used and written back.
    writeIniString("serial interface", "Port", "");
    // The INI maps COM1 to the simulator's device, with CRLF line ends.
    writeFile(dir.file("kelvora.INI"), "[serial devices]\r\nCOM1=" + sim.devicePath() + "\r\n");
    link->selectPort();
    EXPECT_TRUE(link->portOpen());
    EXPECT_EQ(readIni(ini::Port), "COM1");
}

TEST_F(Greeting, MissingPortKeyIsWrittenEvenWhenTheMcuIsAbsent) {
    // COM1 maps to a path that does not exist; the port stays closed, yet the key is still
    // written.
    writeFile(dir.file("kelvora.INI"), "[serial devices]\r\nCOM1=" + dir.file("no-such-tty") + "\r\n");
    link->selectPort();
    EXPECT_FALSE(link->portOpen());
    EXPECT_EQ(readIni(ini::Port), "COM1");
}

TEST_F(Greeting, PortsOutsideTheListAreNotOpened) {
    for (const char* name : {"<none>", "COM7", "com1"}) {
        SCOPED_TRACE(name);
        writeIni(ini::Port, name);
        link->selectPort();
        EXPECT_FALSE(link->portOpen());
        EXPECT_EQ(link->portName(), "");
    }
    EXPECT_EQ(sim.received(), "");
    EXPECT_EQ(prompter.count(), 0u);
}

TEST_F(Greeting, TextWithoutPromptAsksToRetryThenGivesUp) {
    sim.update([](sim::SimSettings& s) { s.faults.greetingWithoutPrompt = true; });
    // Yes repeats the greeting once and No gives up, giving strings 282, 282 and 283 and two
    // carriage returns sent.
    prompter.answer(MessageAnswer::Yes); // retry once
    prompter.answer(MessageAnswer::No);
    link->selectPort();
    EXPECT_FALSE(link->portOpen());
    const auto shown = prompter.shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, LoadString(282));
    EXPECT_EQ(shown[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(shown[0].caption, LoadString(1));
    EXPECT_EQ(shown[1].text, LoadString(282));
    EXPECT_EQ(shown[2].text, LoadString(283));
    EXPECT_EQ(sim.received(), "\r\r");
    EXPECT_NE(errorLog().find("(electrical connection)"), std::string::npos);
}

TEST_F(Greeting, SilenceCostsElevenGreetingsBeforeAsking) {
    sim.update([](sim::SimSettings& s) { s.faults.silentAfter = 0; });
    prompter.answer(MessageAnswer::No);
    link->selectPort();
    EXPECT_FALSE(link->portOpen());
    // A silent unit gets eleven carriage returns before string 46 asks; the No answer then leads
    // to error string 24.
    EXPECT_EQ(sim.received(), std::string(11, '\r'));
    const auto shown = prompter.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, LoadString(46));
    EXPECT_EQ(shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(shown[1].text, LoadString(24));
    EXPECT_EQ(shown[1].icon, MessageIcon::Error);
}

TEST_F(Greeting, MissingDeviceIsReported) {
    writeIniString("serial devices", "COM1", dir.file("no-such-tty"));
    link->selectPort();
    EXPECT_FALSE(link->portOpen());
    ASSERT_EQ(prompter.count(), 1u);
    const Message m = prompter.shown()[0];
    EXPECT_EQ(m.text,
              "Selected COM port is either in use by another application \r or is not supported -- Select "
              "another COM port.");
    // The message must be topmost, and the log must name the invalid port.
    EXPECT_TRUE(m.topmost);
    EXPECT_NE(errorLog().find("SerialPort Error 0: Invalid communication port"), std::string::npos)
        << errorLog();
}

// A device the user may not open (not in the group "dialout") is named, with how to fix it. The
// group is a POSIX one; on Windows a port held by no group has no counterpart.
#ifndef _WIN32
TEST_F(Greeting, DeviceWithoutPermissionSaysHowToGetIt) {
    if (runningAsAdministrator()) GTEST_SKIP() << "root opens any device node";
    const std::string device = dir.file("ttyUSB0");
    writeFile(device, "");
    std::error_code ec;
    // An empty file with every permission removed, mapped as COM1, cannot be opened by this user.
    std::filesystem::permissions(device, std::filesystem::perms::none, ec);
    ASSERT_FALSE(ec) << ec.message();
    writeIniString("serial devices", "COM1", device);
    link->selectPort();
    EXPECT_FALSE(link->portOpen());
    ASSERT_EQ(prompter.count(), 1u);
    const std::string text = prompter.shown()[0].text;
    // The message names the device path, the port and the group to join.
    EXPECT_NE(text.find(device), std::string::npos) << text;
    EXPECT_NE(text.find("COM1"), std::string::npos) << text;
    EXPECT_NE(text.find("dialout"), std::string::npos) << text;
    EXPECT_NE(errorLog().find("No permission to open " + device), std::string::npos) << errorLog();
}
#endif

TEST_F(Greeting, DeviceHeldElsewhereFailsSilently) {
    if (runningUnderWine()) GTEST_SKIP() << "Wine lets a second open of a port held without sharing through";
    // Another SerialPort holds the simulator's device first, so the link's own open fails without
    // a message or a byte sent.
    SerialPort other;
    ASSERT_EQ(other.open(sim.devicePath()), SerialOpenResult::Ok);
    link->selectPort();
    EXPECT_FALSE(link->portOpen());
    EXPECT_EQ(prompter.count(), 0u);
    EXPECT_EQ(sim.received(), "");
}

TEST_F(Greeting, LogValueTurnsTheTraceOn) {
    // Only the exact lower-case value log turns the trace on; each round renews the link before
    // the next value.
    for (const auto& [value, on] :
         std::vector<std::pair<std::string, bool>>{{"log", true}, {"LOG", false}, {"", false}}) {
        writeIniString("serial interface", "MCU", value);
        link->selectPort();
        EXPECT_EQ(link->traceOn(), on) << value;
        renewLink();
    }
}

TEST_F(Greeting, ClosingEndsTheSessionAndClosesThePort) {
    openLink();
    link->closePort();
    EXPECT_FALSE(link->portOpen());
    // Closing sends SA to the unit before the port closes.
    EXPECT_EQ(sim.received(), "\rSA\r");
}

TEST_F(Greeting, SaveWritesTheListedName) {
    saveMcuPortName("COM3");
    EXPECT_EQ(readIni(ini::Port), "COM3");
    saveMcuPortName("COM9");
    EXPECT_EQ(readIni(ini::Port), "<none>");
}

} // namespace
} // namespace kelvora::test
