/*
 * Tests the custom treatment operations above the raw file edits: cleaning category names,
 * checking tutor file names, adding a treatment with addTreatmentToList, and editing or deleting
 * through EditCustomNames. The Files fixture holds a supplied database with "Knee" and a custom
 * file with "Mine" / "Own" / "First". It also turns bi-colour off in the ini and fills list A, and
 * Selected goes on to select the custom entry and load it. addTreatmentToList returns no message
 * on success and the refusal text otherwise. apply returns Done, or an Outcome naming the field
 * that needs correcting.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "catalogue/catalogue_lookup.h"
#include "catalogue/custom_treatments.h"
#include "catalogue/step_line.h"
#include "catalogue_fixture.h"
#include "shell/app_ini.h"
#include "support/held_replace.h"

namespace kelvora {
namespace {

using test::CatalogueFiles;

const std::string kStep = "\t\t\tQX-R40 30 0 0 100 400 400 0 0 0 0\n";
const std::string kCustom = "Mine\n"
                            "\tOwn\n"
                            "\t\tFirst\n"
                            "\t\t\t7 6 1\n"
                            "\t\t\ttutor\\first.tut\n" +
                            kStep;
const std::string kDatabase = "Knee\n\tAcute\n\t\tSprain\n\t\t\t1 6 1\n\t\t\t\n" + kStep;

// Header 2 5 1 with one step, distinct from the fixture's entries, so a written entry is easy to
// recognise.
Prescription edited() {
    Prescription p;
    parsePrescriptionHeader(p, "2 5 1");
    parseStepLine(p, "QX-I80 45 0 1 100 800 800 0 0 0 0");
    return p;
}

struct Files : CatalogueFiles {
    Files() : CatalogueFiles(kDatabase, kCustom) {
        writeIni(ini::BiColourEnabled, 0);
        fillCategoryAList(catalogue);
    }
};

TEST(CustomTreatments, NamesLoseTheSeparators) {
    // '~' and '>' become spaces, and the hyphen of " - " becomes a space, giving three spaces in a
    // row; a hyphen without spaces around it stays.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Left~knee", "Left knee"},
        {"Left - knee", "Left   knee"},
        {"a>b - c - d", "a b   c   d"},
        {"Left-knee", "Left-knee"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(cleanCategoryName(c.in), c.out) << c.in;
}

TEST(CustomTreatments, TutorFileNames) {
    // The cases set the limits. At most 8 characters may precede the dot, and the extension has at
    // most 3. Only one dot is allowed, and the same 8-character limit holds for each directory in
    // a path. None of * + , / ; < = > ? | may appear, and an empty name is valid.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"", true},
        {"knee", true},
        {"abcdefgh", true},
        {"abcdefgh.tut", true},
        {"abcdefghi", false},
        {"abcdefghi.tut", false},
        {"knee.tutx", false},
        {"knee.t.t", false},
        {"tutor\\kelvora\\knee_oa.tut", true},
        {"c:\\abcdefgh\\abcdefgh.txt", true},
        {"c:\\abcdefghi\\a.txt", false},
        {"a*b", false},
        {"a+b", false},
        {"a,b", false},
        {"a/b", false},
        {"a;b", false},
        {"a<b", false},
        {"a=b", false},
        {"a>b", false},
        {"a?b", false},
        {"a|b", false},
    };
    for (const auto& c : cases) EXPECT_EQ(validTutorFileName(c.name), c.valid) << c.name;
    // .tut is added only to a name with no extension, and never to an empty name.
    EXPECT_EQ(withTutorExtension("knee"), "knee.tut");
    EXPECT_EQ(withTutorExtension("knee.txt"), "knee.txt");
    EXPECT_EQ(withTutorExtension(""), "");
}

TEST(CustomTreatments, NewCUnderExistingAAndBComesFirstAndIsSelected) {
    Files files;
    if (test::wineRefusesHeldReplace(files.dir().file("patients"))) GTEST_SKIP() << test::kNoHeldReplace;
    CatalogueDialog& d = files.catalogue.dialog;
    // The new C goes above the existing "First" and becomes the selection, with the lists,
    // controls and current tutor link updated to match.
    const auto message = addTreatmentToList(files.catalogue, "tutor\\new.tut",
                                            CategoryNames{"Mine", "Own", "Second"}, edited());
    ASSERT_FALSE(message) << *message;
    EXPECT_EQ(files.custom(), "Mine\n\tOwn\n\t\tSecond\n\t\t\t2 5 1\n\t\t\ttutor\\new.tut\n"
                              "\t\t\tQX-I80 45 0 1 100 800 800 0 0 0 0\n\t\tFirst\n\t\t\t7 6 1\n"
                              "\t\t\ttutor\\first.tut\n" +
                                  kStep);
    EXPECT_EQ(d.listA.selectedText(), "Mine");
    EXPECT_EQ(d.listB.selectedText(), "Own");
    EXPECT_EQ(d.listC.items, (std::vector<std::string>{"Second", "First"}));
    EXPECT_EQ(d.listC.selectedText(), "Second");
    for (int id : {kListB, kListC, kCatalogueAccept, kCatalogueInfo})
        EXPECT_TRUE(d.controls.enabled(id)) << id;
    EXPECT_TRUE(d.controls.visible(kEditDelete));
    EXPECT_EQ(files.current().tutorLink, "tutor\\new.tut");
}

TEST(CustomTreatments, RefusedNamesLeaveTheFileAsItWas) {
    Files files;
    if (test::wineRefusesHeldReplace(files.dir().file("patients"))) GTEST_SKIP() << test::kNoHeldReplace;
    // A category A that already exists in the supplied database is refused.
    EXPECT_EQ(addTreatmentToList(files.catalogue, "", CategoryNames{"Knee", "New", "Other"}, edited()),
              "Category 'A' name must not already exist in the supplied database.\n\nSelect a new name.");
    // This addition succeeds and writes an entry, which is why the file contents are captured only
    // afterwards.
    EXPECT_EQ(addTreatmentToList(files.catalogue, "", CategoryNames{"mine", "Own", "First"}, edited()),
              std::nullopt)
        << "a name that differs in case is a new category";
    const std::string before = files.custom();
    // A treatment whose three names all match an existing custom entry is refused, and the file is
    // left unchanged.
    EXPECT_EQ(addTreatmentToList(files.catalogue, "", CategoryNames{"Mine", "Own", "First"}, edited()),
              "Custom treatment must differ from existing custom treatments\nin at least one of the three "
              "categories.\n\nSelect a new name.");
    EXPECT_EQ(files.custom(), before);
}

TEST(CustomTreatments, WithoutNamesTheTreatmentIsSelectedUnnamed) {
    Files files;
    CatalogueDialog& d = files.catalogue.dialog;
    // A selection in list A and an item in list B are planted so that their clearing can be seen.
    d.listA.selected = 0;
    d.listB.items = {"x"};
    const std::string before = files.custom();
    // With no names, nothing is written. The treatment is used unnamed, with accept enabled and
    // info and list B disabled.
    EXPECT_FALSE(addTreatmentToList(files.catalogue, "", std::nullopt, edited()));
    EXPECT_EQ(files.custom(), before);
    EXPECT_FALSE(d.listA.hasSelection());
    EXPECT_TRUE(d.listB.items.empty());
    EXPECT_TRUE(d.controls.visible(kCustomSelected));
    EXPECT_TRUE(d.controls.enabled(kCatalogueAccept));
    EXPECT_FALSE(d.controls.enabled(kCatalogueInfo));
    EXPECT_FALSE(d.controls.enabled(kListB));
}

TEST(CustomTreatments, UnavailableCustomFileIsReported) {
    Files files;
    std::remove(files.dir().file("patients/treatmnt.aux").c_str());
    // A missing custom file is reported here rather than created.
    EXPECT_EQ(addTreatmentToList(files.catalogue, "", CategoryNames{"New", "B", "C"}, edited()),
              "Treatment.aux is currently unavailable.\rThe file is currently in use or does not exist.");
}

// The Edit/delete dialog over "Mine" / "Own" / "First" selected.
struct Selected : Files {
    Selected() {
        CatalogueDialog& d = catalogue.dialog;
        d.listA.select("Mine");
        fillCategoryBList(catalogue, "Mine");
        d.listB.select("Own");
        fillCategoryCList(catalogue, "Mine", "Own");
        d.listC.select("First");
        Prescription& p = current();
        // Loads the selected entry into the current prescription, tutor link included.
        loadTreatment(catalogue.file, "Mine", "Own", "First", &d, p);
    }
};

TEST(CustomTreatments, EditDeleteWorksOnTheDeepestSelection) {
    Selected files;
    if (test::wineRefusesHeldReplace(files.dir().file("patients"))) GTEST_SKIP() << test::kNoHeldReplace;
    EditCustomNames edit(files.catalogue);
    // The deepest list with a selection is C, so editing works at level 2.
    EXPECT_EQ(edit.editLevel(), 2);
    EXPECT_EQ(edit.name(2), "First");
    EXPECT_EQ(edit.tutor(), "tutor\\first.tut");

    // -1 asks for no removal, whereas DeletingTheTreatmentAsksFirst passes 2 to delete. The C name
    // and tutor link change together, and the 8-character "kneepain" gains .tut.
    EXPECT_EQ(edit.apply(-1, "Renamed", "kneepain"), EditCustomNames::Outcome::Done);
    EXPECT_EQ(files.custom(), "Mine\n\tOwn\n\t\tRenamed\n\t\t\t7 6 1\n\t\t\tkneepain.tut\n" + kStep);
    EXPECT_EQ(files.current().tutorLink, "kneepain.tut");
    EXPECT_EQ(files.catalogue.dialog.listC.selectedText(), "Renamed");
}

TEST(CustomTreatments, EditDeleteRefusesALongTutorName) {
    Selected files;
    EditCustomNames edit(files.catalogue);
    const std::string before = files.custom();
    // "kneepains" has 9 characters, so the tutor field is sent back for correction with a message.
    EXPECT_EQ(edit.apply(-1, "First", "kneepains"), EditCustomNames::Outcome::CorrectTutor);
    ASSERT_EQ(files.prompts.count(), 1u);
    EXPECT_EQ(files.prompts.shown()[0].text, "File name must be less than 8 characters.");
    EXPECT_EQ(files.prompts.shown()[0].caption, "Help File Name");
    EXPECT_EQ(edit.apply(-1, "First", "a*b"), EditCustomNames::Outcome::CorrectTutor);
    EXPECT_EQ(files.prompts.count(), 1u) << "a short invalid name is refused without a message";
    EXPECT_EQ(files.custom(), before);
}

TEST(CustomTreatments, DeletingTheTreatmentAsksFirst) {
    Selected files;
    if (test::wineRefusesHeldReplace(files.dir().file("patients"))) GTEST_SKIP() << test::kNoHeldReplace;
    EditCustomNames edit(files.catalogue);
    // Only the first confirmation is cancelled; the second is accepted and removes the entry.
    files.prompts.answer(MessageAnswer::Cancel);
    const std::string before = files.custom();
    EXPECT_EQ(edit.apply(2, "First", ""), EditCustomNames::Outcome::Done);
    EXPECT_EQ(files.custom(), before);
    EXPECT_EQ(edit.apply(2, "First", ""), EditCustomNames::Outcome::Done);
    const auto shown = files.prompts.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "Remove this treatment?");
    EXPECT_EQ(shown[1].caption, "First");
    // Removing the only C leaves its A and B lines in the file.
    EXPECT_EQ(files.custom(), "Mine\n\tOwn\n");
    EXPECT_TRUE(files.catalogue.dialog.listC.items.empty());
}

TEST(CustomTreatments, DuplicateRenameKeepsTheDialogOpen) {
    Selected files;
    if (test::wineRefusesHeldReplace(files.dir().file("patients"))) GTEST_SKIP() << test::kNoHeldReplace;
    // With no B selected and list C cleared, a second B named "Two" is added under "Mine".
    files.catalogue.dialog.listB.selected = -1;
    files.catalogue.dialog.listC.clear();
    addTreatmentToList(files.catalogue, "", CategoryNames{"Mine", "Two", "X"}, edited());
    files.catalogue.dialog.listB.select("Own");
    files.catalogue.dialog.listC.clear();
    // List C is cleared again, so B is the deepest selection and the edit works at level 1.
    EditCustomNames edit(files.catalogue);
    EXPECT_EQ(edit.editLevel(), 1);
    // Renaming "Own" to the existing "Two" returns CorrectName instead of Done.
    EXPECT_EQ(edit.apply(-1, "Two", ""), EditCustomNames::Outcome::CorrectName);
    EXPECT_EQ(files.prompts.shown().back().caption, "Duplicate name: \"Two\"");
}

} // namespace
} // namespace kelvora
