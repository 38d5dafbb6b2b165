#include <filesystem>
#include <gtest/gtest.h>

#include "admin/leftovers.h"

namespace kelvora::admin {
namespace {

TEST(Leftovers, TemporaryNamesOfAnOlderVersion) {
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {"patients.kvd.new", true},
        {"treatmnt.aux.new4711", true},
        {"kelvora.INI.new12", true},
        {".dltreat-Ab12Cd", true},
        {"patients.new.zip", true},
        {"patients.kvd", false},
        {"P1.hst", false},
        {"news.new.txt", false},
        {".new", false},
        {"treatmnt.aux.new47x", false},
        {".dltreat-", false},
        {"DLTREAT.KVD", false},
        {"patients.zip", false},
        {"NEW.hst", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isOlderTemporaryName(c.name), c.temporary) << c.name;
}

// The history folder comes as the settings name it ("patients\\" on Windows): a name joined to it
// must not mix the two separators.
TEST(Leftovers, PathInFolderJoinsWithOneSeparator) {
    const std::string own(1, static_cast<char>(std::filesystem::path::preferred_separator));
    EXPECT_EQ(pathInFolder("", "x.new"), "x.new");
    EXPECT_EQ(pathInFolder("patients/", "x.new"), "patients/x.new");
    EXPECT_EQ(pathInFolder("patients", "x.new"), "patients" + own + "x.new");
    EXPECT_EQ(pathInFolder("patients" + own, "x.new"), "patients" + own + "x.new");
}

TEST(Leftovers, OrphansAreHistoriesAndCommentsWithoutAnEntry) {
    const Orphans o = findOrphans(
        {"P1.hst", "P1.cmt", "Q9.hst", "Q9.cmt", "Q8.cmt", "R7.HST", "patients.kvd", "P2.cmt"}, {"P1", "P2"});
    EXPECT_EQ(o.histories, std::vector<std::string>({"Q9"}));
    EXPECT_EQ(o.comments, std::vector<std::string>({"Q8"}));
    EXPECT_TRUE(o.interrupted.empty());
}

// A listing sorted by whole names puts "A-1.hst" before "A.hst"; the codes sort the other way.
TEST(Leftovers, OrphansAreFoundWhateverTheListingsOrder) {
    const Orphans o = findOrphans(
        {"A-1.cmt", "A-1.hst", "A.cmt", "A.hst", "A0.hst", "B-1.cmt", "B.cmt", "B.hst"}, {"A", "A-1", "B"});
    EXPECT_EQ(o.histories, std::vector<std::string>({"A0"}));
    EXPECT_EQ(o.comments, std::vector<std::string>({"B-1"}));
    EXPECT_TRUE(o.interrupted.empty());
}

// A deletion's mark makes the files the program's own unfinished business, not orphans.
TEST(Leftovers, MarkedDeletionsAreNotOrphans) {
    const Orphans o =
        findOrphans({"Q9.hst", "Q9.cmt", "Q9.del", "Q8.cmt", "Q8.del", "Q7.hst", "P1.hst", "P1.del"}, {"P1"});
    EXPECT_EQ(o.histories, std::vector<std::string>({"Q7"}));
    EXPECT_TRUE(o.comments.empty());
    EXPECT_EQ(o.interrupted, std::vector<std::string>({"Q8", "Q9"}));
}

} // namespace
} // namespace kelvora::admin
