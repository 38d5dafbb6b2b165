/*
 * Checks the Win32 path and clock helpers against the system itself. It covers taking the folder
 * off a file name, making folders and probing them for writing, the program's own file, the
 * per-user settings and data folders, and the local time. The folder tests work inside a
 * Win32TempFolder, so what they create is removed when each test ends.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/clock.h"
#include "platform/paths.h"
#include "win32_fixture.h"

namespace kelvora {
namespace {

TEST(Win32Paths, FolderOfKnowsDrivesAndBothSeparators) {
    // Each pair is a file name and the folder folderOf must give. A drive root keeps its
    // backslash, a drive-relative name keeps only the drive and colon, and a bare name gives an
    // empty string. A UNC name keeps its server and share.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\kelvora\\kelvora.INI", "C:\\kelvora"},
        {"C:\\kelvora.INI", "C:\\"},
        {"C:kelvora.INI", "C:"},
        {"patients\\0001.kvd", "patients"},
        {"patients/0001.kvd", "patients"},
        {"\\kelvora.INI", "\\"},
        {"kelvora.INI", ""},
        {"\\\\server\\share\\patients\\x.kvd", "\\\\server\\share\\patients"},
    };
    for (const auto& [file, folder] : cases) EXPECT_EQ(folderOf(file), folder) << file;
    // A trailing separator survives nativePath unchanged.
    EXPECT_EQ(nativePath("patients\\"), "patients\\");
}

TEST(Win32Paths, FoldersAreMadeAndTriedForWriting) {
    test::Win32TempFolder dir;
    // One name mixes both separators, and makeFolders must create all three levels of it.
    const std::string deep = dir.file("a\\b/c");
    EXPECT_EQ(makeFolders(deep), 0);
    // A second call on folders that already exist still returns 0, so the call can be repeated.
    EXPECT_EQ(makeFolders(deep), 0);
    EXPECT_TRUE(folderIsWritable(deep));
    EXPECT_FALSE(folderIsWritable(dir.file("missing")));
    test::writeBytes(dir.file("file"), "x");
    // A plain file standing at the name, or at a parent of it, makes makeFolders return nonzero.
    EXPECT_NE(makeFolders(dir.file("file")), 0);
    EXPECT_NE(makeFolders(dir.file("file\\below")), 0);
}

TEST(Win32Paths, TheProgramKnowsItsOwnFile) {
    const std::string exe = executablePath();
    ASSERT_GT(exe.size(), 4u);
    EXPECT_EQ(exe.substr(exe.size() - 4), ".exe");
    EXPECT_NE(::GetFileAttributesA(exe.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Win32Paths, TheUsersFoldersAreTheApplicationDataFolders) {
    const std::string roaming = userSettingsFolder();
    const std::string local = userDataFolder();
    ASSERT_FALSE(roaming.empty());
    ASSERT_FALSE(local.empty());
    EXPECT_NE(roaming, local);
    EXPECT_TRUE(::GetFileAttributesA(roaming.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    char appData[MAX_PATH] = {};
    // The APPDATA comparison is made only when the variable is set, because
    // GetEnvironmentVariableA returns 0 when it is missing.
    if (::GetEnvironmentVariableA("APPDATA", appData, sizeof appData)) {
        EXPECT_EQ(roaming, appData);
    }
}

TEST(Win32Clock, LocalTimeIsTheSystems) {
    SYSTEMTIME before{};
    ::GetLocalTime(&before);
    const LocalTime now = systemLocalTime();
    EXPECT_EQ(now.year, before.wYear);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    // The weekday is compared only when both reads fall on the same day, so a run across midnight
    // does not fail on it.
    if (now.day == before.wDay) {
        EXPECT_EQ(now.weekday, before.wDayOfWeek); // 0 is Sunday in both
    }
}

} // namespace
} // namespace kelvora
