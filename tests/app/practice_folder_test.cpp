/*
 * Tests enterPracticeFolder. It copies shipped content into a practice folder, names each entry it
 * could not copy in notCopied, and makes the practice folder the working directory. Shipped lays
 * out the content, an empty practice folder and an empty outside folder in a temporary directory,
 * and enter calls the function on them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/practice_folder.h"
#include "support/temp_dir.h"

using namespace kelvora;
namespace fs = std::filesystem;

namespace {

// Shipped content with a file, a folder of pages, and one file that cannot be read.
struct Shipped {
    test::TempWorkDir dir;
    std::string content = dir.file("share");
    std::string practice = dir.file("practice");
    std::string outside = dir.file("outside");
    // The content holds two files and a tutor page one folder deep; outside must stay empty to
    // show that no write went through a link.
    Shipped() {
        fs::create_directories(content + "/tutor/kelvora");
        fs::create_directories(practice);
        fs::create_directories(outside);
        test::writeFile(content + "/headinfo.kvd", "heads");
        test::writeFile(content + "/treatmnt.kvd", "catalogue");
        test::writeFile(content + "/tutor/kelvora/kelvora.tut", "page");
    }
    // The error text is dropped here; the test that needs it calls enterPracticeFolder directly.
    bool enter(std::vector<std::string>& notCopied) {
        std::string error;
        return enterPracticeFolder(practice, content, error, notCopied);
    }
};

} // namespace

// Links planted in the practice folder in the place of shipped entries are skipped and named;
// nothing is written through them, and everything else is copied.
TEST(PracticeFolder, FirstStartCopyNeverFollowsALink) {
    // Run once with a link in a file's place and once in a folder's place, each time in a fresh
    // Shipped.
    for (const char* planted : {"headinfo.kvd", "tutor"}) {
        Shipped s;
        fs::create_directory_symlink(s.outside, s.practice + "/" + planted);
        std::vector<std::string> notCopied;
        ASSERT_TRUE(s.enter(notCopied));
        EXPECT_TRUE(fs::is_empty(s.outside)) << planted;
        ASSERT_EQ(notCopied.size(), 1u) << planted;
        // The single entry starts with the planted path followed by ": ".
        EXPECT_EQ(notCopied[0].rfind(s.practice + "/" + planted + ": ", 0), 0u) << notCopied[0];
        for (const char* copied : {"treatmnt.kvd", "headinfo.kvd", "tutor/kelvora/kelvora.tut"}) {
            // Skips names at or under the planted one, such as the tutor page when "tutor" is the
            // link.
            if (std::string(copied).rfind(planted, 0) == 0) continue;
            // symlink_status looks at the entry itself, so a link cannot pass as a regular file.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(s.practice + "/" + copied))) << copied;
        }
    }
}

TEST(PracticeFolder, AFileThatCannotBeCopiedIsNamedAndTheRestCopied) {
    Shipped s;
    // A dangling link makes a shipped entry that cannot be read.
    fs::create_symlink(s.dir.file("nowhere"), s.content + "/broken.def"); // an unreadable shipped file
    test::writeFile(s.practice + "/treatmnt.kvd", "our own");
    std::vector<std::string> notCopied;
    ASSERT_TRUE(s.enter(notCopied));
    ASSERT_EQ(notCopied.size(), 1u);
    EXPECT_EQ(notCopied[0], s.content + "/broken.def: No such file or directory");
    // A file already in the practice folder is kept, not overwritten.
    EXPECT_EQ(test::readFile(s.practice + "/treatmnt.kvd"), "our own");
    EXPECT_EQ(test::readFile(s.practice + "/headinfo.kvd"), "heads");
    EXPECT_EQ(test::readFile(s.practice + "/tutor/kelvora/kelvora.tut"), "page");
    // Entering leaves the practice folder as the current directory.
    EXPECT_EQ(fs::current_path(), fs::path(s.practice));
}

TEST(PracticeFolder, ARegularFileIsNoPracticeFolder) {
    Shipped s;
    test::writeFile(s.dir.file("plain"), "x");
    std::string error;
    std::vector<std::string> notCopied;
    EXPECT_FALSE(enterPracticeFolder(s.dir.file("plain"), s.content, error, notCopied));
    EXPECT_FALSE(error.empty());
    // An empty argument gives an empty log folder; given the content, it gives
    // defaultPracticeFolder.
    EXPECT_EQ(startFailureLogFolder(""), "");
    EXPECT_EQ(startFailureLogFolder(s.content), defaultPracticeFolder());
}
