/*
 * Checks regularFilesIn, which returns the bare names of regular files in a folder. It runs in a
 * temporary working folder and builds a patients folder holding two files and a subfolder, plus
 * links on POSIX. It then compares the listing, in sorted order, for relative, absolute and
 * trailing-slash paths, for the working folder given as "", and for a missing folder or a file
 * path, both of which give an empty result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/folder_files.h"
#include "support/temp_dir.h"

using namespace kelvora;
namespace fs = std::filesystem;

namespace {

// Listing order is not relied on, so both sides are sorted before comparing.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Only regular files are listed, a link counting as what it leads to; folders, links to folders
// and dangling links are left out. "" is the working folder.
TEST(FolderListing, ListsTheRegularFilesAndWhatLinksLeadTo) {
    test::TempWorkDir dir;
    fs::create_directory("patients");
    test::writeFile("patients/A1.hst", "h");
    test::writeFile("patients/A1.cmt", "");
    fs::create_directory("patients/sub.hst");
    std::vector<std::string> expected = {"A1.cmt", "A1.hst"};
#ifndef _WIN32
    // Only B2, which leads to a regular file, is expected; the dangling C3 and the folder link D4
    // are not.
    fs::create_symlink("A1.hst", "patients/B2.hst");
    fs::create_symlink("nowhere", "patients/C3.hst");
    fs::create_directory_symlink("sub.hst", "patients/D4.hst");
    expected.push_back("B2.hst");
#endif
    EXPECT_EQ(sorted(regularFilesIn("patients")), sorted(expected));
    // An absolute path with a trailing slash must list the same names as the relative one.
    EXPECT_EQ(sorted(regularFilesIn(dir.path() + "/patients/")), sorted(expected));
    test::writeFile("top.txt", "t");
    const std::vector<std::string> here = regularFilesIn("");
    EXPECT_NE(std::find(here.begin(), here.end(), "top.txt"), here.end());
    EXPECT_EQ(std::find(here.begin(), here.end(), "patients"), here.end());
    EXPECT_EQ(sorted(here), sorted(regularFilesIn(dir.path())));
    EXPECT_TRUE(regularFilesIn("missing").empty());
    // A path naming a file rather than a folder gives an empty list, like a missing folder.
    EXPECT_TRUE(regularFilesIn("patients/A1.hst").empty());
}

} // namespace
