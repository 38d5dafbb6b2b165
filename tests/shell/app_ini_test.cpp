#include <gtest/gtest.h>

#include <filesystem>

#include "platform/paths.h"
#include "shell/app_ini.h"
#include "support/environment_variable.h"
#include "support/folders.h"
#include "support/process_facts.h"
#include "support/temp_dir.h"

using namespace kelvora;

TEST(IniPath, IsTheProgramPathWithIniAppended) {
    test::TempWorkDir dir;
    EXPECT_EQ(iniPathFor(dir.file("kelvora")), dir.file("kelvora.INI"));
    EXPECT_EQ(iniPathFor(dir.file("renamed")), dir.file("renamed.INI")); // renaming renames the file
}

// A folder's read-only attribute does not stop writes on Windows: POSIX only.
#ifndef _WIN32
TEST(IniPath, FallsBackToTheConfigFolderWhenTheProgramFolderIsReadOnly) {
    if (test::runningAsAdministrator()) GTEST_SKIP() << "root can write into read-only folders";
    test::TempWorkDir dir;
    test::makeFolder(dir.file("ro"));
    std::filesystem::permissions(dir.file("ro"), std::filesystem::perms(0555));
    const test::ScopedEnvironmentVariable config("XDG_CONFIG_HOME", dir.file("cfg"));
    EXPECT_EQ(iniPathFor(dir.file("ro/kelvora")), dir.file("cfg/kelvora/kelvora.INI"));
}
#endif

// The user's settings folder: $XDG_CONFIG_HOME as the test sets it on POSIX; on Windows the
// roaming application data folder, which no environment variable moves.
std::string settingsFolderSetTo(const std::string& xdg) {
    const std::string folder = userSettingsFolder();
#ifndef _WIN32
    EXPECT_EQ(folder, xdg);
#else
    EXPECT_NE(folder, xdg);
#endif
    return folder;
}

TEST(IniPath, UnwritableFolderFallsBackEvenForRoot) {
    test::TempWorkDir dir;
    const test::ScopedEnvironmentVariable config("XDG_CONFIG_HOME", dir.file("cfg"));
    const std::string settings = settingsFolderSetTo(dir.file("cfg"));
    EXPECT_EQ(iniPathFor("/nonexistent-kelvora/kelvora"), settings + "/kelvora/kelvora.INI");
    EXPECT_TRUE(test::pathExists(settings + "/kelvora"));
}

// Even where it could write (root beside /usr/bin), an installed program keeps its settings with
// the user: nothing is left in the package's folders.
TEST(IniPath, InstalledProgramUsesTheConfigFolderWhateverItMayWrite) {
    test::TempWorkDir dir;
    test::makeFolder(dir.file("bin"));
    const test::ScopedEnvironmentVariable config("XDG_CONFIG_HOME", dir.file("cfg/deeper"));
    const std::string settings = settingsFolderSetTo(dir.file("cfg/deeper"));
    EXPECT_EQ(iniPathFor(dir.file("bin/kelvora"), true), settings + "/kelvora/kelvora.INI");
    EXPECT_TRUE(test::pathExists(settings + "/kelvora"));
    EXPECT_EQ(iniPathFor(dir.file("bin/kelvora"), false), dir.file("bin/kelvora.INI"));
}

TEST(AppIni, DefaultsApplyWithoutAFile) {
    test::TempWorkDir dir;
    EXPECT_EQ(readIni(ini::Port), "NO PORT");
    EXPECT_EQ(readIni(ini::LogoDuration), 5);
    EXPECT_EQ(readIni(ini::PromptYear), 1990);
    EXPECT_EQ(readIni(ini::Juvenile), 90);
    EXPECT_EQ(readIni(ini::HistoryFolder), "patients\\"); // from the string table
    EXPECT_EQ(readIni(ini::BackupsEnabled), "none");
}

// An unmapped port name opens the system's own port of that name.
TEST(AppIni, PortNamesMeanTheSystemsOwnPortsUntilMapped) {
    test::TempWorkDir dir;
#ifdef _WIN32
    const char* expected[] = {"COM1", "COM2", "COM3", "COM4"};
#else
    const char* expected[] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
#endif
    EXPECT_EQ(readIni(ini::Com1Device), expected[0]);
    EXPECT_EQ(readIni(ini::Com2Device), expected[1]);
    EXPECT_EQ(readIni(ini::Com3Device), expected[2]);
    EXPECT_EQ(readIni(ini::Com4Device), expected[3]);
}

TEST(AppIni, WrittenValuesAreReadBack) {
    test::TempWorkDir dir;
    ASSERT_TRUE(writeIni(ini::Port, "COM1"));
    ASSERT_TRUE(writeIni(ini::LogoDuration, 300));
    EXPECT_EQ(readIni(ini::Port), "COM1");
    EXPECT_EQ(readIni(ini::LogoDuration), 300);
}

TEST(AppIni, FourNumbers) {
    test::TempWorkDir dir;
    ASSERT_TRUE(writeFourNumbers("Factors", 10, 40, 300, 250));
    const FourNumbers n = readFourNumbers("factors", "0 0 0 0");
    EXPECT_EQ(n.a, 10u);
    EXPECT_EQ(n.b, 40u);
    EXPECT_EQ(n.c, 300u);
    EXPECT_EQ(n.d, 250u);
    ASSERT_TRUE(writeIniString("dialogs", "odd", "  7 70000 x"));
    const FourNumbers odd = readFourNumbers("odd", "0 0 0 0");
    EXPECT_EQ(odd.a, 7u);
    EXPECT_EQ(odd.b, 70000u & 0xFFFFu); // 16 bits
    EXPECT_EQ(odd.c, 0u);
}
