/*
 * Builds fake /dev and /sys trees inside a temporary folder and checks that findSerialDevices
 * picks out serial ports and returns them in a set order, then checks serialDeviceExists on a
 * plain file, a missing path and a real character device. These tests are compiled on POSIX
 * systems only.
 */
#include <gtest/gtest.h>

#include "platform/serial_devices.h"
#include "support/folders.h"
#include "support/temp_dir.h"

using namespace kelvora;

// Device discovery under /dev and /sys; the Windows side (COM names) is checked in
// win32/serial_port_test.cpp.
#ifndef _WIN32

TEST(SerialDevices, FindsPortsWithAUartAdaptersAndStableNamesInNaturalOrder) {
    test::TempWorkDir dir;
    const std::string dev = dir.file("dev"), sys = dir.file("sys");
    test::makeFolder(dev);
    test::makeFolder(dev + "/serial");
    test::makeFolder(dev + "/serial/by-id");
    test::makeFolder(sys);
    // tty0, ttyUSBx and sda must be left out, as must ttyS1, whose type file reads 0.
    for (const char* name :
         {"ttyS0", "ttyS1", "ttyS10", "ttyS2", "ttyUSB0", "ttyACM0", "tty0", "ttyUSBx", "sda"})
        test::writeFile(dev + "/" + name, "");
    test::writeFile(dev + "/serial/by-id/usb-FTDI_FT232R-if00-port0", "");
    // ttyS1 has no UART behind it; ttyS0, ttyS2 and ttyS10 have one.
    for (const auto& [name, type] :
         {std::pair{"ttyS0", "4\n"}, {"ttyS1", "0\n"}, {"ttyS2", "4\n"}, {"ttyS10", "4\n"}}) {
        test::makeFolder(sys + "/" + name);
        test::writeFile(sys + "/" + name + "/type", type);
    }
    // by-id names come first, then the rest in natural order, so ttyS2 precedes ttyS10 even though
    // a plain string sort would put ttyS10 first.
    const std::vector<std::string> expected{dev + "/serial/by-id/usb-FTDI_FT232R-if00-port0",
                                            dev + "/ttyACM0",
                                            dev + "/ttyS0",
                                            dev + "/ttyS2",
                                            dev + "/ttyS10",
                                            dev + "/ttyUSB0"};
    EXPECT_EQ(findSerialDevices(dev, sys), expected);
}

TEST(SerialDevices, ExistsOnlyForCharacterDevices) {
    test::TempWorkDir dir;
    test::writeFile(dir.file("plain"), "");
    EXPECT_FALSE(serialDeviceExists(dir.file("plain")));
    EXPECT_FALSE(serialDeviceExists(dir.file("gone")));
    // /dev/null is a character device on every POSIX system, so it stands in as the real device
    // here.
    EXPECT_TRUE(serialDeviceExists("/dev/null"));
}

TEST(SerialDevices, AMissingFolderFindsNothing) {
    EXPECT_TRUE(findSerialDevices("/nonexistent-kelvora-dev", "/nonexistent-kelvora-sys").empty());
}

#endif
