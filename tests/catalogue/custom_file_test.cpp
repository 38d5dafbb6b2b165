/*
 * Exercises the edits to the custom treatment file made by changeCustomName, renameCustomItem and
 * addCustomTreatment, each checked against the exact text that the fixture's custom() reads back.
 * Entries are indented by depth: category A at column 0, B after one tab, C after two, then
 * three-tab lines holding the header, the tutor link (which may be empty) and one line per step.
 * Tests first select items in the dialog lists, because changeCustomName acts on the selection at
 * the level it is given. They then compare the file, the prompts shown and the dialog's lists and
 * controls. Tests that rewrite the file are skipped where the platform refuses to replace a held
 * file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "catalogue/catalogue_lookup.h"
#include "catalogue/custom_file.h"
#include "catalogue/step_line.h"
#include "catalogue_fixture.h"
#include "platform/shared_file.h"
#include "support/child_process.h"
#include "support/held_replace.h"

namespace kelvora {
namespace {

using test::CatalogueFiles;

// One step line shared by every fixture entry; its three tabs place it under a C entry.
const std::string kStep = "\t\t\tQX-R40 30 0 0 100 400 400 0 0 0 0\n";
// Two C entries under "Mine": "First" has a tutor link, and "Second" sits under a B named
// "Shared". "Other" uses the same B name, so renames must tell the two apart.
const std::string kMine = "Mine\n"
                          "\tOwn\n"
                          "\t\tFirst\n"
                          "\t\t\t7 6 1\n"
                          "\t\t\ttutor\\first.tut\n" +
                          kStep + "\tShared\n\t\tSecond\n\t\t\t7 6 1\n\t\t\t\n" + kStep;
// Fourth's header says 2 steps and two step lines follow it, so removing Fourth must drop both
// lines.
const std::string kOther = "Other\n"
                           "\tShared\n"
                           "\t\tThird\n"
                           "\t\t\t1 1 1\n"
                           "\t\t\t\n" +
                           kStep + "\t\tFourth\n\t\t\t2 2 2\n\t\t\t\n" + kStep + kStep;

// Fills a dialog list with items and then selects one by its text, setting up the selection that
// the catalogue functions act on.
void select(CatalogueList& list, std::vector<std::string> items, const std::string& text) {
    list.items = std::move(items);
    list.select(text);
}

TEST(CustomFile, RenameTouchesOnlyTheFirstMatchUnderTheSelection) {
    CatalogueFiles files("", kMine + kOther);
    if (test::wineRefusesHeldReplace(files.dir().file("patients"))) GTEST_SKIP() << test::kNoHeldReplace;
    CatalogueDialog& d = files.catalogue.dialog;
    select(d.listA, {"Mine", "Other"}, "Other");
    select(d.listB, {"Shared"}, "Shared");
    // Level 1 is category B. With "Other" selected in list A, only the "Shared" under it changes,
    // although "Mine" also holds a "Shared".
    EXPECT_TRUE(changeCustomName(files.catalogue, 1, "Renamed", false, false));
    std::string expected = kMine + kOther;
    // 13 is the length of "Other\n\tShared", so the replacement swaps just that B line and leaves
    // the "Shared" under Mine alone.
    expected.replace(expected.find("Other\n\tShared"), 13, "Other\n\tRenamed");
    EXPECT_EQ(files.custom(), expected);
    // The dialog list follows the rename and keeps the renamed item selected.
    EXPECT_EQ(d.listB.items, std::vector<std::string>{"Renamed"});
    EXPECT_EQ(d.listB.selectedText(), "Renamed");

    // rewriteStart is reset before renameCustomItem is called directly. The rename then hits the
    // top-level "Mine", and substr(4) drops exactly its four characters from the expected text.
    files.catalogue.rewriteStart = 0;
    EXPECT_TRUE(renameCustomItem(files.catalogue, "Mine", "Yours", 0));
    EXPECT_EQ(files.custom(), "Yours" + expected.substr(4));
    EXPECT_FALSE(renameCustomItem(files.catalogue, "Absent", "X", 0)) << "nothing to rename is not a success";
}

TEST(CustomFile, RemovalsDropTheWholeItem) {
    // Each case gives the level to remove and the selection in lists A, B and C. Level 0 drops
    // "Mine" with everything under it. Level 2 drops "Fourth" with its header, empty tutor line
    // and both steps. Level 1 drops "Own" with its C entry and keeps Mine's "Shared".
    const struct {
        int level;
        const char* a;
        const char* b;
        const char* c;
        std::string expected;
    } cases[] = {
        {0, "Mine", "", "", kOther},
        {2, "Other", "Shared", "Fourth", kMine + "Other\n\tShared\n\t\tThird\n\t\t\t1 1 1\n\t\t\t\n" + kStep},
        {1, "Mine", "Own", "", "Mine\n\tShared\n\t\tSecond\n\t\t\t7 6 1\n\t\t\t\n" + kStep + kOther},
    };
    for (const auto& c : cases) {
        CatalogueFiles files("", kMine + kOther);
        CatalogueDialog& d = files.catalogue.dialog;
        select(d.listA, {"Mine", "Other"}, c.a);
        if (test::wineRefusesHeldReplace(files.dir().file("patients"))) GTEST_SKIP() << test::kNoHeldReplace;
        select(d.listB, {c.b}, c.b);
        select(d.listC, {c.c}, c.c);
        // Accept is enabled first, so the check that removal disables it can actually fail.
        d.controls.setEnabled(kCatalogueAccept, true);
        // An empty new name asks for removal rather than a rename.
        EXPECT_TRUE(changeCustomName(files.catalogue, c.level, "", false, false)) << c.level;
        EXPECT_EQ(files.custom(), c.expected) << c.level;
        // Exactly one confirmation is shown, and its text says "treatment" only at level 2.
        ASSERT_EQ(files.prompts.count(), 1u);
        EXPECT_EQ(files.prompts.shown()[0].text,
                  c.level == 2 ? "Remove this treatment?" : "Remove this category?");
        const auto& left = d.list(c.level).items;
        // The removed name must be gone from the list at its own level.
        EXPECT_EQ(std::count(left.begin(), left.end(), c.level == 0 ? c.a : c.level == 1 ? c.b : c.c), 0);
        EXPECT_FALSE(d.controls.enabled(kCatalogueAccept));
        // Removing a category A leaves nothing to pick in list B, which is disabled; removing an A
        // or a B also empties list C.
        if (c.level == 0) {
            EXPECT_FALSE(d.controls.enabled(kListB));
        }
        if (c.level <= 1) {
            EXPECT_TRUE(d.listC.items.empty());
        }
    }
}

TEST(CustomFile, RemovalCanBeCancelled) {
    CatalogueFiles files("", kMine);
    select(files.catalogue.dialog.listA, {"Mine"}, "Mine");
    // Cancel on the confirmation keeps the file and the list as they were, yet the call still
    // returns true.
    files.prompts.answer(MessageAnswer::Cancel);
    EXPECT_TRUE(changeCustomName(files.catalogue, 0, "", false, false));
    EXPECT_EQ(files.custom(), kMine);
    EXPECT_EQ(files.catalogue.dialog.listA.items.size(), 1u);
}

TEST(CustomFile, TutorLinkRemovalKeepsTheEntryLoadable) {
    CatalogueFiles files("", kMine);
    if (test::wineRefusesHeldReplace(files.dir().file("patients"))) GTEST_SKIP() << test::kNoHeldReplace;
    CatalogueDialog& d = files.catalogue.dialog;
    select(d.listA, {"Mine"}, "Mine");
    select(d.listB, {"Own"}, "Own");
    select(d.listC, {"First"}, "First");
    // The current prescription carries the link, so the test can see it cleared.
    files.current().tutorLink = "tutor\\first.tut";
    d.controls.setEnabled(kCatalogueInfo, true);
    // Level 3 addresses the tutor link of the selected C entry.
    EXPECT_TRUE(changeCustomName(files.catalogue, 3, "", false, false));
    std::string expected = kMine;
    // 15 is the length of tutor\first.tut. The link's line stays in the file as an empty three-tab
    // line.
    expected.replace(expected.find("tutor\\first.tut"), 15, "");
    EXPECT_EQ(files.custom(), expected);
    EXPECT_EQ(files.current().tutorLink, "");
    EXPECT_FALSE(d.controls.enabled(kCatalogueInfo));
    EXPECT_EQ(files.prompts.count(), 0u) << "a tutor link is removed without asking";

    // Setting a link at level 3 writes it on the line right after the header.
    EXPECT_TRUE(changeCustomName(files.catalogue, 3, "tutor\\new.tut", false, false));
    EXPECT_NE(files.custom().find("\t\t\t7 6 1\n\t\t\ttutor\\new.tut\n"), std::string::npos);
    // The entry is then read back through loadTreatment, which must find the new link.
    fillCategoryBList(files.catalogue, "Mine");
    Prescription p;
    EXPECT_TRUE(loadTreatment(files.catalogue.file, "Mine", "Own", "First", &d, p));
    EXPECT_EQ(p.tutorLink, "tutor\\new.tut");
}

TEST(CustomFile, DuplicateAndSeparatorNamesAreRefused) {
    // Each level has its own refusal text; textId only labels a failing case in the output.
    const struct {
        int level;
        int textId;
        const char* text;
    } cases[] = {
        {0, 21,
         "Category 'A' name must not already exist in either the\nsupplied database or the custom "
         "database.\n\nSelect a new name."},
        {1, 22,
         "Category 'B' name must not already exist within\nthe same category 'A' group.\n\nSelect a new "
         "name."},
        {2, 23,
         "Category 'C' name must not already exist within\nthe same category 'A' and category 'B' "
         "group.\n\nSelect a new name."},
    };
    for (const auto& c : cases) {
        CatalogueFiles files("", kMine);
        CatalogueList& list = files.catalogue.dialog.list(c.level);
        // Neither "One" nor "Two" occurs in kMine, so the duplicate is found among the list's
        // items rather than in the file.
        select(list, {"One", "Two"}, "One");
        EXPECT_FALSE(changeCustomName(files.catalogue, c.level, "Two", false, false));
        ASSERT_EQ(files.prompts.count(), 1u);
        EXPECT_EQ(files.prompts.shown()[0].caption, "Duplicate name: \"Two\"");
        EXPECT_EQ(files.prompts.shown()[0].text, c.text) << c.textId;
        EXPECT_EQ(files.custom(), kMine);
        // " - " is the separator, so a name containing it is refused, and silently, as the
        // unchanged prompt count shows.
        EXPECT_FALSE(changeCustomName(files.catalogue, c.level, "Knee - Left", false, false));
        EXPECT_EQ(files.prompts.count(), 1u) << "the separator is refused without a message";
        // Renaming the selected item to its own name succeeds and writes nothing.
        EXPECT_TRUE(changeCustomName(files.catalogue, c.level, "One", false, false)) << "unchanged";
        EXPECT_EQ(files.custom(), kMine);
    }
}

TEST(CustomFile, AddPlacesTheEntry) {
    Prescription p;
    // The header asks for 9 steps but only one step follows. The written header is "3 4 1", so the
    // count comes from the steps held, not from the header.
    parsePrescriptionHeader(p, "3 4 9");
    parseStepLine(p, "QX-I80 20 0 0 100 800 800 0 0 0 0");
    const std::string group = "\t\t\t3 4 1\n\t\t\ttutor\\n.tut\n\t\t\tQX-I80 20 0 0 100 800 800 0 0 0 0\n";
    // With no A, the entry is appended at the end. With A "Other" but no B, the new B goes right
    // after the A line (substr(6) skips "Other\n"). With both, the new C goes first under "Shared"
    // (substr(14) skips "Other\n\tShared\n").
    const struct {
        bool aExists, bExists;
        const char* a;
        const char* b;
        std::string expected;
    } cases[] = {
        {false, false, "New", "NB", kMine + kOther + "New\n\tNB\n\t\tNC\n" + group},
        {true, false, "Other", "NB", kMine + "Other\n\tNB\n\t\tNC\n" + group + kOther.substr(6)},
        {true, true, "Other", "Shared", kMine + "Other\n\tShared\n\t\tNC\n" + group + kOther.substr(14)},
    };
    for (const auto& c : cases) {
        CatalogueFiles files("", kMine + kOther);
        if (test::wineRefusesHeldReplace(files.dir().file("patients"))) GTEST_SKIP() << test::kNoHeldReplace;
        EXPECT_TRUE(addCustomTreatment(files.heads, c.a, c.b, "NC", "tutor\\n.tut", c.aExists, c.bExists, p));
        EXPECT_EQ(files.custom(), c.expected) << c.a << "/" << c.b;
    }
    // The last line lacks its newline; the append adds one before the new A line.
    CatalogueFiles unterminated("", "Last\n\tB\n\t\tC\n\t\t\t1 1 0\n\t\t\t");
    EXPECT_TRUE(addCustomTreatment(unterminated.heads, "New", "NB", "NC", "tutor\\n.tut", false, false, p));
    EXPECT_EQ(unterminated.custom(), "Last\n\tB\n\t\tC\n\t\t\t1 1 0\n\t\t\t\nNew\n\tNB\n\t\tNC\n" + group);
}

TEST(CustomFile, AddedEntryReadsBackIdentically) {
    CatalogueFiles files("", "");
    if (test::wineRefusesHeldReplace(files.dir().file("patients"))) GTEST_SKIP() << test::kNoHeldReplace;
    Prescription p;
    parsePrescriptionHeader(p, "5 9 3");
    parseStepLine(p, "QA-B90R 45 1 0 80 3600 1800 1000 50 2 1");
    parseStepLine(p, "QA-B90I 45 1 1 80 3600 1800 1000 50 2 0");
    parseStepLine(p, "QX-I500 65535 2 1 100 5000 1000 -200 800 1 1");
    // The A name starts with a non-ASCII letter, and the last step holds 65535 and a negative
    // field, so the round trip covers more than plain values.
    ASSERT_TRUE(
        addCustomTreatment(files.heads, "Ä name", "B name", "C name", "tutor\\x\\y.tut", false, false, p));
    fillCategoryAList(files.catalogue);
    EXPECT_EQ(files.catalogue.dialog.listA.items, std::vector<std::string>{"Ä name"});
    fillCategoryBList(files.catalogue, "Ä name");
    EXPECT_EQ(files.catalogue.dialog.listB.items, std::vector<std::string>{"B name"});
    fillCategoryCList(files.catalogue, "Ä name", "B name");
    EXPECT_EQ(files.catalogue.dialog.listC.items, std::vector<std::string>{"C name"});
    Prescription back;
    // Loading is given a null dialog here.
    ASSERT_TRUE(loadTreatment(files.catalogue.file, "Ä name", "B name", "C name", nullptr, back));
    EXPECT_EQ(back.repeatDays, 5);
    EXPECT_EQ(back.recommendedCount, 9);
    EXPECT_EQ(back.stepCount, 3);
    EXPECT_EQ(back.tutorLink, "tutor\\x\\y.tut");
    // The header values come back as given; the step count of 3 matches the three steps.
    EXPECT_EQ(back.steps, p.steps);
}

TEST(CustomFile, AccessCheckCreatesAMissingFile) {
    CatalogueFiles files("", "");
    // The fixture's custom file is deleted so the check finds it missing.
    std::remove(files.dir().file("patients/treatmnt.aux").c_str());
    checkCustomFileAccess();
    ASSERT_EQ(files.prompts.count(), 1u);
    EXPECT_EQ(files.prompts.shown()[0].text,
              "treatmnt.aux not found.  New treatmnt.aux file will be created");
    EXPECT_EQ(files.prompts.shown()[0].caption, "WARNING: Treatment AUX File");
    // The created file is empty.
    EXPECT_EQ(files.custom(), "");
    // Once the file exists, a second check shows no further warning.
    checkCustomFileAccess();
    EXPECT_EQ(files.prompts.count(), 1u);
}

TEST(CustomFile, HeldFileFailsTheRewriteAndKeepsIt) {
    CatalogueFiles files("", kMine);
    SharedFile other;
    // A second handle holds the custom file for reading and writing and shares only reading, so
    // the rewrite cannot open it for writing.
    ASSERT_FALSE(other.open(files.dir().file("patients/treatmnt.aux"), SharedFile::ReadWrite,
                            SharedFile::ShareRead, SharedFile::Disposition::OpenExisting));
    select(files.catalogue.dialog.listA, {"Mine"}, "Mine");
    EXPECT_FALSE(changeCustomName(files.catalogue, 0, "Yours", false, false));
    ASSERT_EQ(files.prompts.count(), 1u);
    // The failure message takes the new name as its caption. The file, the error log and list A
    // then show that nothing changed.
    EXPECT_EQ(files.prompts.shown()[0].text,
              "Change could not be made!\rTreatment.aux currently unavailable. Please resubmit.");
    EXPECT_EQ(files.prompts.shown()[0].caption, "Yours");
    other.close(); // Windows lets no reader beside a writer that shares reading only
    EXPECT_EQ(files.custom(), kMine);
    EXPECT_NE(files.errorLog().find("Unable to open file for writing."), std::string::npos);
    EXPECT_EQ(files.catalogue.dialog.listA.items, std::vector<std::string>{"Mine"});
}

// Two processes add entries at the same time, each retrying a refused rewrite as the user would:
// every entry of both ends up in the file. A rewrite refused again and again is a fault (on
// Windows, a file that cannot be replaced while its rewriter holds it), not a busy file.
TEST(CustomFile, ConcurrentRewritesLoseNothing) {
    CatalogueFiles files("", "");
    // Unlike the other tests, this one runs only where a held file can be replaced.
    if (!test::heldFilesAreReplaceable(files.dir().file("patients"))) GTEST_SKIP() << test::kNoHeldReplace;
    Prescription p;
    makeDefaultPrescription(p);
    constexpr int kEach = 25;
    // Each addition may be refused up to kRefusals times, with a 1 ms sleep between tries. Past
    // that, the lambda gives up and returns false, which fails the test.
    constexpr int kRefusals = 5000;
    auto addAll = [&p, &files](const char* prefix) {
        for (int i = 0; i < kEach; ++i) {
            const std::string a = prefix + std::to_string(i);
            for (int refused = 0; !addCustomTreatment(files.heads, a, "B", "C", "", false, false, p);
                 ++refused) {
                if (refused == kRefusals) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return true;
    };
    // The child adds "child 0" to "child 24" while the parent adds its own 25; the child's exit
    // code 0 means every one of its additions went through.
    test::ChildProcess child([&] { return addAll("child ") ? 0 : 1; });
    EXPECT_TRUE(addAll("parent "));
    ASSERT_EQ(child.wait(), 0);
    fillCategoryAList(files.catalogue);
    // Every A name is distinct, so 50 entries in list A mean no rewrite overwrote another.
    EXPECT_EQ(files.catalogue.dialog.listA.items.size(), 2u * kEach);
}

} // namespace
} // namespace kelvora
