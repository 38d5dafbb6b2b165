#include <gtest/gtest.h>

#include <windows.h>

#include "platform/profile.h"
#include "win32_fixture.h"

namespace kelvora {
namespace {

// The settings file is replaced whole on every write and read again when another writer has
// replaced it or edited it in place: the file's identity comes from its volume and file index.
TEST(Win32Profile, WritesKeepTheRestAndReadsSeeOtherWriters) {
    test::Win32TempFolder dir;
    const std::string ini = dir.file("kelvora.INI");
    test::writeBytes(ini, "; kept\r\n[Serial Interface]\r\nPort=COM1\r\n");
    ASSERT_TRUE(profile::writeString(ini, "serial interface", "port", "COM2"));
    ASSERT_TRUE(profile::writeInt(ini, "Folders", "Count", 3));
    EXPECT_EQ(test::readBytes(ini), "; kept\r\n[Serial Interface]\r\nport=COM2\r\n[Folders]\r\nCount=3\r\n");
    EXPECT_EQ(profile::readString(ini, "SERIAL INTERFACE", "Port", "", 99), "COM2");

    test::writeBytes(dir.file("other.INI"), "[Folders]\r\nCount=7\r\n");
    ASSERT_TRUE(::MoveFileExA(dir.file("other.INI").c_str(), ini.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(profile::readInt(ini, "Folders", "Count", 0), 7);
    test::writeBytes(ini, "[Folders]\r\nCount=8\r\n");
    EXPECT_EQ(profile::readInt(ini, "Folders", "Count", 0), 8);
}

} // namespace
} // namespace kelvora
