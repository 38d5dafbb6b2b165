/*
 * Tests catalogue reading from tab-indented text: A names at column 0, B one tab in, C two tabs
 * in, and under three tabs a header of three numbers, a tutor line and one line per step. Lists
 * fill from the database and then from the custom file under patients/, and a custom A that
 * repeats a database A is renamed in the custom file. loadTreatment fills a Prescription and
 * prompts through the fixture's ScriptedPrompter when data or files are missing; malformed input
 * must not crash it.
 */
#include <gtest/gtest.h>

#include "catalogue/catalogue_lookup.h"
#include "catalogue/custom_file.h"
#include "catalogue_fixture.h"
#include "support/held_replace.h"

namespace kelvora {
namespace {

using test::CatalogueFiles;

// A small database: two A groups, the second B of the first A holding a tips entry, an incomplete
// entry and a CRLF line end.
const char* const kDatabase = "Knee\n"
                              "\tAcute\n"
                              "\t\tSprain\n"
                              "\t\t\t1 6 2\n"
                              "\t\t\ttutor\\knee.tut\n"
                              "\t\t\tQX-I80 60 0 5 100 800 800 0 0 0 0\n"
                              "\t\t\tQA-I36 120 1 0 50 1800 900 1000 50 1 1\r\n"
                              "\t\tTips\n"
                              "\t\t\t0 0 0\n"
                              "\t\t\ttutor\\tips.tut\n"
                              "\tChronic\n"
                              "\t\tBroken\n"
                              "\t\t\t2 8 3\n"
                              "\t\t\t\n"
                              "\t\t\tQX-I80 60 0 0 100 800 800 0 0 0 0\n"
                              "\t\t\tQX-I80 60 0 0 100 800 800 0 0 0 0\n"
                              "\t\tSprain\n"
                              "\t\t\t3 3 1\n"
                              "\t\t\t\n"
                              "\t\t\tQX-R40 10 0 0 100 400 400 0 0 0 0\n"
                              "Back\n"
                              "\tAcute\n"
                              "\t\tSpasm\n"
                              "\t\t\t1 1 1\n"
                              "\t\t\t\n"
                              "\t\t\tQA-R36 30 0 0 100 1800 1800 0 0 0 0\n";

// Its second "Knee" repeats a database A, which filling the A list renames.
const char* const kCustom = "Mine\n"
                            "\tOwn\n"
                            "\t\tFirst\n"
                            "\t\t\t7 6 1\n"
                            "\t\t\t\n"
                            "\t\t\tQX-R40 30 0 0 100 400 400 0 0 0 0\n"
                            "Knee\n"
                            "\tCustom B\n"
                            "\t\tCustom C\n"
                            "\t\t\t7 6 1\n"
                            "\t\t\t\n"
                            "\t\t\tQX-R40 30 0 0 100 400 400 0 0 0 0\n";

// The level is set by exactly 0 to 3 leading tabs. Three tabs with nothing after them still make
// level 3, while an empty line, a lone tab and four tabs make no level.
TEST(CatalogueLevels, LineTests) {
    const struct {
        const char* line;
        bool l0, l1, l2, l3;
    } cases[] = {{"A", true, false, false, false},      {"\tB", false, true, false, false},
                 {"\t\tC", false, false, true, false},  {"\t\t\t1 2 3", false, false, false, true},
                 {"\t\t\t", false, false, false, true}, {"", false, false, false, false},
                 {"\t", false, false, false, false},    {"\t\t\t\tX", false, false, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(isLevel0(c.line), c.l0) << c.line;
        EXPECT_EQ(isLevel1(c.line), c.l1) << c.line;
        EXPECT_EQ(isLevel2(c.line), c.l2) << c.line;
        EXPECT_EQ(isLevel3(c.line), c.l3) << c.line;
    }
}

TEST(CatalogueLookup, ListsFollowTheFileAndTheCollidingCustomNameIsRenamed) {
    CatalogueFiles files(kDatabase, kCustom);
    // Skipped when the held-replace check for the patients folder fails, since the rename writes
    // to treatmnt.aux.
    if (test::wineRefusesHeldReplace(files.dir().file("patients"))) GTEST_SKIP() << test::kNoHeldReplace;
    fillCategoryAList(files.catalogue);
    CatalogueDialog& d = files.catalogue.dialog;
    // Database A names come first in file order, then the custom ones; the custom "Knee" is listed
    // as "Knee " after its rename, which the next check finds in the file.
    EXPECT_EQ(d.listA.items, (std::vector<std::string>{"Knee", "Back", "Mine", "Knee "}));
    EXPECT_NE(files.custom().find("\nKnee \n\tCustom B\n"), std::string::npos);
    EXPECT_EQ(files.prompts.count(), 0u) << "the collision rename is silent";

    fillCategoryBList(files.catalogue, "Knee");
    EXPECT_EQ(d.listB.items, (std::vector<std::string>{"Acute", "Chronic"}));
    // The B list came from the database, so catalogue.file names it and Delete is hidden.
    EXPECT_EQ(files.catalogue.file, "treatmnt.kvd");
    EXPECT_FALSE(d.controls.visible(kEditDelete)) << "found in the database first";
    fillCategoryCList(files.catalogue, "Knee", "Chronic");
    EXPECT_EQ(d.listC.items, (std::vector<std::string>{"Broken", "Sprain"}));

    fillCategoryBList(files.catalogue, "Knee ");
    EXPECT_EQ(d.listB.items, (std::vector<std::string>{"Custom B"}));
    // Custom entries give the custom path in backslash form and show Delete.
    EXPECT_EQ(files.catalogue.file, "patients\\treatmnt.aux");
    EXPECT_TRUE(d.controls.visible(kEditDelete));
}

TEST(CatalogueLookup, LoadsAnEntryWithItsSteps) {
    CatalogueFiles files(kDatabase, kCustom);
    fillCategoryBList(files.catalogue, "Knee");
    CatalogueDialog& d = files.catalogue.dialog;
    Prescription p;
    // The header "1 6 2" gives repeat days 1, a recommended count of 6 and 2 steps, which follow
    // the tutor line.
    ASSERT_TRUE(loadTreatment(files.catalogue.file, "Knee", "Acute", "Sprain", &d, p));
    EXPECT_EQ(p.repeatDays, 1);
    EXPECT_EQ(p.recommendedCount, 6);
    EXPECT_EQ(p.tutorLink, "tutor\\knee.tut");
    ASSERT_EQ(p.steps.size(), 2u);
    EXPECT_EQ(p.steps[0].autoPause, 1u);
    EXPECT_EQ(p.steps[1].headName, "QA-I36");
    EXPECT_EQ(p.steps[1].optionalStep, 1u) << "the CRLF line end is not part of the last field";
    EXPECT_TRUE(d.controls.enabled(kCatalogueInfo));

    // Two C entries are named Sprain; the search finds the one under Chronic, whose step is
    // QX-R40.
    ASSERT_TRUE(loadTreatment(files.catalogue.file, "Knee", "Chronic", "Sprain", &d, p))
        << "the C is looked up within its B";
    EXPECT_EQ(p.steps[0].headName, "QX-R40");
    EXPECT_FALSE(d.controls.enabled(kCatalogueInfo)) << "no tutor link";
    EXPECT_FALSE(loadTreatment(files.catalogue.file, "Knee", "Acute", "Nothing", &d, p));
    EXPECT_EQ(files.prompts.count(), 0u);
}

TEST(CatalogueLookup, TipsEntryAndMissingData) {
    CatalogueFiles files(kDatabase, kCustom);
    fillCategoryBList(files.catalogue, "Knee");
    CatalogueDialog& d = files.catalogue.dialog;
    Prescription p;
    // Tips has the header 0 0 0 and yields no prescription, but its tutor link still enables Info
    // and no prompt is shown.
    EXPECT_FALSE(loadTreatment(files.catalogue.file, "Knee", "Acute", "Tips", &d, p));
    EXPECT_TRUE(d.controls.enabled(kCatalogueInfo));
    EXPECT_EQ(files.prompts.count(), 0u);

    // Broken announces 3 steps but only 2 follow: a "Data Missing" prompt appears and the C
    // selection is reset to -1.
    d.listC.items = {"Broken", "Sprain"};
    d.listC.selected = 0;
    EXPECT_FALSE(loadTreatment(files.catalogue.file, "Knee", "Chronic", "Broken", &d, p));
    ASSERT_EQ(files.prompts.count(), 1u);
    EXPECT_EQ(files.prompts.shown()[0].caption, "Data Missing");
    EXPECT_EQ(files.prompts.shown()[0].text,
              "Sorry, parameters are not yet defined for this treatment.\n\nPlease "
              "contact Varnholt International to find out why.");
    EXPECT_EQ(d.listC.selected, -1);
}

TEST(CatalogueLookup, MissingFilesAreReported) {
    CatalogueFiles files(kDatabase, kCustom);
    std::remove(files.dir().file("treatmnt.kvd").c_str());
    // With the database gone, one prompt names it, and the search goes on to find Mine in the
    // custom file.
    EXPECT_NE(findCategoryA(files.catalogue, "Mine"), 0u) << "the search goes on in the custom file";
    files.catalogue.stream.close();
    ASSERT_EQ(files.prompts.count(), 1u);
    EXPECT_EQ(files.prompts.shown()[0].text, "treatmnt.kvd not found.");
    EXPECT_EQ(files.prompts.shown()[0].caption, "Treatment.kvd File");
    std::remove(files.dir().file("patients/treatmnt.aux").c_str());
    // With both files gone, the search returns 0; the third prompt names the custom file, and the
    // error log records it.
    EXPECT_EQ(findCategoryA(files.catalogue, "Mine"), 0u);
    ASSERT_EQ(files.prompts.count(), 3u);
    EXPECT_EQ(files.prompts.shown()[2].text, "patients\\treatmnt.aux not found.");
    EXPECT_EQ(files.prompts.shown()[2].caption, "Treatment Aux File");
    EXPECT_NE(files.errorLog().find("Treatment Aux File Error 0: Unaccessible"), std::string::npos);
}

TEST(CatalogueLookup, BadFilesNeverCrash) {
    std::string garbage;
    // 20000 bytes from a fixed arithmetic formula, the same on every run.
    for (int i = 0; i < 20000; ++i) garbage += static_cast<char>((i * 7919) % 256);
    const std::string longLines = std::string(300, 'A') + "\n\t" + std::string(400, 'B') + "\n\t\t" +
                                  std::string(500, 'C') + "\n\t\t\t1 1 1\n\t\t\t\n\t\t\t" +
                                  std::string(200, 'H') + " 1 0\n";
    for (const std::string& text : {garbage, longLines, std::string("\t\t\t\n\t\n\n\t\t")}) {
        // The same text serves as both the database and the custom file.
        CatalogueFiles files(text, text);
        fillCategoryAList(files.catalogue);
        for (const std::string& a : files.catalogue.dialog.listA.items) fillCategoryBList(files.catalogue, a);
        Prescription p;
        // Names of 253, 252 and 251 characters and a null dialog; the test checks only that it
        // returns and loads at most one step.
        loadTreatment(files.catalogue.file, std::string(253, 'A'), std::string(252, 'B'),
                      std::string(251, 'C'), nullptr, p);
        EXPECT_LE(p.steps.size(), 1u);
    }
}

TEST(CatalogueLookup, SampleCataloguesLoadWhole) {
    // Both sample databases, each walked A by B by C.
    for (const char* database : {"treatmnt.kvd", "treatmntbc.kvd"}) {
        CatalogueFiles files(test::contentFile(database));
        fillCategoryAList(files.catalogue);
        int entries = 0, loaded = 0;
        CatalogueDialog& d = files.catalogue.dialog;
        const auto as = d.listA.items;
        for (const std::string& a : as) {
            fillCategoryBList(files.catalogue, a);
            const auto bs = d.listB.items;
            for (const std::string& b : bs) {
                fillCategoryCList(files.catalogue, a, b);
                for (const std::string& c : d.listC.items) {
                    Prescription p;
                    ++entries;
                    if (loadTreatment(files.catalogue.file, a, b, c, &d, p)) ++loaded;
                }
            }
        }
        EXPECT_EQ(files.prompts.count(), 0u) << database;
        EXPECT_GE(entries, 10) << database;
        // At most 4 entries of a sample may fail to load, and no prompt may be shown.
        EXPECT_GE(loaded, entries - 4) << database;
    }
}

} // namespace
} // namespace kelvora
