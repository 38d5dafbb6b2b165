#include <filesystem>
#include <gtest/gtest.h>

#include "admin/practice_location.h"
#include "platform/paths.h"
#include "support/environment_variable.h"
#include "support/folders.h"
#include "support/temp_dir.h"

namespace kelvora::admin {
namespace {

namespace fs = std::filesystem;

// An installed tool (beside ../share/kelvora) works in the program's practice folder under the
// user's data folder: $XDG_DATA_HOME on POSIX, the local application data folder on Windows.
TEST(PracticeLocation, InstalledToolUsesThePracticeInTheUsersDataFolder) {
    test::TempWorkDir dir;
    test::makeFolder(dir.file("bin"));
    test::makeFolder(dir.file("share"));
    test::makeFolder(dir.file("share/kelvora"));
    const test::ScopedEnvironmentVariable data("XDG_DATA_HOME", dir.file("data"));
    const std::string tool = dir.file("bin/kelvora-admin");
#ifndef _WIN32
    EXPECT_EQ(userDataFolder(), dir.file("data"));
#endif
    EXPECT_EQ(practiceFolderFor("", tool), (fs::path(userDataFolder()) / "kelvora" / "practice").string());
    EXPECT_EQ(practiceFolderFor("elsewhere", tool), "elsewhere");
    EXPECT_EQ(practiceFolderFor("", dir.file("kelvora-admin")), "") << "not installed: the working folder";
}

} // namespace
} // namespace kelvora::admin
