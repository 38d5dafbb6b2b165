/*
 * Tests the patient form's Accept for new and edited patients, and the select-patient list and its
 * deletion. Each test uses a PatientFixture whose scripted prompter answers message boxes in
 * advance and records what was shown. Checks then cover the shown messages, the index and history
 * files, and which patient the session holds. Some tests fork a child process to act as another
 * station, or to confine a file-size limit to one process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "patient_fixture.h"
#include "patients/patient_deletion.h"
#include "patients/patient_form.h"
#include "patients/patient_index.h"
#include "patients/patient_session.h"
#include "patients/select_patient.h"
#include "platform/folder_files.h"
#include "platform/shared_file.h"
#include "shell/app_ini.h"
#include "shell/string_table.h"
#include "support/child_process.h"
#include "support/file_size_limit.h"
#include "support/folders.h"

using namespace kelvora;
using namespace kelvora::test;

namespace {

std::vector<std::string> namesInIndex(PatientSession& session) {
    std::vector<std::string> names;
    for (const auto& e : session.readIndexEntries()) names.push_back(e.name);
    return names;
}

// The current patient is cleared first, so the form opens as a new patient and not an edit. Every
// patient made here gets the same birth date.
FormOutcome addNew(PatientSession& session, const std::string& name, const std::string& code) {
    session.clearCurrentPatient(true);
    PatientForm form(session);
    return form.accept(name, code, {0, 1, 1960});
}

} // namespace

TEST(PatientForm, RenamingOntoAnotherPatientsNameIsRefusedInEitherOrder) {
    struct {
        const char* edited;
        const char* newName;
        bool refused;
    } cases[] = {{"P2", "Ann", true}, {"P1", "Bob", true}, {"P1", "Ann", false}, {"P1", "Cy", false}};
    for (const auto& c : cases) {
        // Each case gets a fresh fixture and folder, so an accepted rename cannot affect the next
        // case.
        PatientFixture fx;
        addPatient(fx.session, makeEntry("Ann", "P1"));
        addPatient(fx.session, makeEntry("Bob", "P2"));
        // Clearing drops the warning that the first add created the index. Cancel is queued for
        // whatever prompt the refusal raises.
        fx.messages.clear();
        fx.session.reloadCurrentPatient(c.edited);
        PatientForm form(fx.session);
        ASSERT_TRUE(form.editing());
        fx.messages.answer(MessageAnswer::Cancel);
        form.accept(c.newName, c.edited, form.birthDate());
        const std::vector<std::string> names = namesInIndex(fx.session);
        if (c.refused) {
            ASSERT_EQ(fx.messages.count(), 1u) << c.edited << " " << c.newName;
            EXPECT_EQ(fx.messages.shown()[0].text, "Patient name MUST be unique.");
            EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob"}));
        } else {
            EXPECT_EQ(fx.messages.count(), 0u) << c.edited << " " << c.newName;
            // Every accepted case edits P1, which is the first entry in the index.
            EXPECT_EQ(names[0], c.newName);
        }
    }
}

TEST(PatientForm, FirstPatientOfANewPracticeShowsOnlyTheCreatedNotice) {
    PatientFixture fx;
    EXPECT_EQ(addNew(fx.session, "Ann", "P1"), FormOutcome::Close);
    // The only message is the index-file warning raised when the index is first written.
    ASSERT_EQ(fx.messages.count(), 1u) << fx.shownTexts();
    EXPECT_EQ(fx.messages.shown()[0].caption, "WARNING: Patient Index File");
    EXPECT_EQ(fx.session.currentPatientCode(), "P1");
}

// A new installation has no history folder yet, nor has one just named in the configuration.
TEST(PatientForm, FirstPatientMakesTheMissingHistoryFolderWithItsParents) {
    struct {
        const char* setting; // "" keeps the default "patients\"
        const char* folder;
    } cases[] = {{"", "patients"}, {"clinic\\records\\2027\\", "clinic/records/2027"}};
    for (const auto& c : cases) {
        PatientFixture fx;
        removeFolder(fx.dir.file("patients"));
        if (*c.setting) writeIni(ini::HistoryFolder, c.setting);
        EXPECT_EQ(addNew(fx.session, "Ann", "P1"), FormOutcome::Close) << c.folder;
        // 68 bytes is the 4-byte header plus one 64-byte entry.
        EXPECT_EQ(readFile(fx.dir.file(std::string(c.folder) + "/patients.kvd")).size(), 68u) << c.folder;
        // 74 bytes is the size of every brand-new patient's history in these tests.
        EXPECT_EQ(historyFileBytes(fx.session, "P1").size(), 74u) << c.folder;
        ASSERT_EQ(fx.messages.count(), 1u) << fx.shownTexts();
        EXPECT_EQ(fx.messages.shown()[0].caption, "WARNING: Patient Index File");
        EXPECT_EQ(fx.session.currentPatientCode(), "P1");
    }
}

// A history folder that cannot be made: no message claims a new index, and whatever the answer
// the dialog stays with what was typed.
TEST(PatientForm, IndexThatCannotBeCreatedKeepsTheDialogAndClaimsNothing) {
    PatientFixture fx;
    // A plain file named "blocked" stands where the folder "blocked" must be made, so making
    // blocked\patients fails.
    writeFile(fx.dir.file("blocked"), "a file where the folder should be");
    writeIni(ini::HistoryFolder, "blocked\\patients\\");
    EXPECT_EQ(addNew(fx.session, "Ann", "P1"), FormOutcome::Stay);
    const std::string shown = fx.shownTexts();
    EXPECT_EQ(shown.find("created"), std::string::npos) << shown;
    ASSERT_FALSE(fx.messages.shown().empty());
    EXPECT_EQ(fx.messages.shown().back().text,
              "Unable to add changes to the patient index file. \n Please try again later.");
    EXPECT_EQ(fx.messages.shown().back().buttons, MessageButtons::Ok);
    // No code is left as current, so a failed Accept remembers no patient.
    EXPECT_FALSE(fx.session.currentPatientCode());
    // Once the folder can be made, the same Accept saves.
    std::remove(fx.dir.file("blocked").c_str());
    fx.messages.clear();
    EXPECT_EQ(addNew(fx.session, "Ann", "P1"), FormOutcome::Close) << fx.shownTexts();
    EXPECT_EQ(historyFileBytes(fx.session, "P1").size(), 74u);
}

TEST(PatientForm, NewPatientIsRefusedWhereAHistoryOfItsCodeIsLeft) {
    PatientFixture fx;
    addPatient(fx.session, makeEntry("Ann", "P1"));
    const std::string index = readFile(fx.file("patients.kvd"));
    // N1.hst exists with no index entry and no deletion mark, so its owner is unknown and the code
    // must not be reused.
    writeFile(fx.file("N1.hst"), "someone else's history");
    fx.messages.clear();
    fx.messages.answer(MessageAnswer::Cancel);
    // With Cancel as the answer the form closes, although nothing was added.
    EXPECT_EQ(addNew(fx.session, "Neil", "N1"), FormOutcome::Close);
    ASSERT_EQ(fx.messages.count(), 1u);
    EXPECT_EQ(fx.messages.shown()[0].text,
              onThisSystem("Patient code MUST be unique: the patient file patients/N1.hst already exists."));
    EXPECT_EQ(fx.messages.shown()[0].caption, "N1");
    EXPECT_EQ(readFile(fx.file("patients.kvd")), index);
    EXPECT_EQ(readFile(fx.file("N1.hst")), "someone else's history");
    EXPECT_FALSE(fx.session.currentPatientCode());
}

// A deletion interrupted after the index lost the entry: the code is free for a new patient, who
// starts with a history and comments of their own.
TEST(PatientForm, NewPatientTakesTheCodeOfAnInterruptedDeletion) {
    PatientFixture fx;
    addPatient(fx.session, makeEntry("Ann", "P1"));
    writeFile(fx.file("N1.hst"), "the deleted patient's history");
    writeFile(fx.file("N1.cmt"), "the deleted patient's comments");
    // The mark records the deletion of N1 as begun. N1 is not in the index, so the files are the
    // deleted patient's.
    ASSERT_TRUE(markDeletion("N1"));
    fx.messages.clear();
    EXPECT_EQ(addNew(fx.session, "Neil", "N1"), FormOutcome::Close) << fx.shownTexts();
    EXPECT_EQ(historyFileBytes(fx.session, "N1").size(), 74u);
    // The old comments, the mark and the old history are all replaced by a fresh 74-byte history
    // for the new patient.
    EXPECT_FALSE(fileExists(fx.file("N1.cmt")));
    EXPECT_FALSE(fileExists(deletionMarkPath("N1")));
    EXPECT_EQ(fx.session.currentPatientCode(), "N1");
}

// The index cannot grow (a full disk, a file-size limit): the dialog stays, with no patient. The
// limit is a POSIX one; on Windows a full volume would stand in for it.
#ifndef _WIN32
TEST(PatientForm, NewPatientWhoseEntryCannotBeWrittenIsNotMade) {
    PatientFixture fx;
    addPatient(fx.session, makeEntry("Ann", "P1"));
    const std::string index = readFile(fx.file("patients.kvd"));
    fx.messages.clear();
    // The size limit applies only inside the child, so the test runner and the later checks can
    // still write.
    const int status = test::runInChild([&] {
        // The limit allows only 10 bytes past the current index, less than one 64-byte entry, so
        // the append fails part way.
        const test::FileSizeLimit full(index.size() + 10);
        fx.messages.answer(MessageAnswer::Retry);
        const bool stays = addNew(fx.session, "Neil", "N1") == FormOutcome::Stay;
        const auto shown = fx.messages.shown();
        const bool told = shown.size() == 1 && shown[0].caption == "Patient Index File Error";
        // Each failed expectation sets its own bit (1 closed, 2 not told, 4 patient kept), so the
        // parent can report them separately.
        return (stays ? 0 : 1) | (told ? 0 : 2) | (fx.session.currentPatientCode() ? 4 : 0);
    });
    // A negative status means the child did not finish normally, and the bits would mean nothing.
    ASSERT_GE(status, 0);
    EXPECT_EQ(status & 1, 0) << "the dialog closed";
    EXPECT_EQ(status & 2, 0) << "the failure was not told";
    EXPECT_EQ(status & 4, 0) << "a patient stayed in memory";
    // The parent sees the same files as the child, so an unchanged index and no N1.hst show that
    // nothing partial was left behind.
    EXPECT_EQ(readFile(fx.file("patients.kvd")), index);
    EXPECT_FALSE(pathExists(fx.file("N1.hst")));
}
#endif

// Two stations adding the same patients at the same moment: each code is taken once.
TEST(PatientForm, TwoStationsNeverAddTheSameCode) {
    PatientFixture fx;
    // Seeding the index first means neither station is the one that creates it, and no "created"
    // warning enters the scripted messages.
    addPatient(fx.session, makeEntry("Seed", "S0"));
    constexpr int kCodes = 60;
    auto addAll = [&](const char* station) {
        for (int i = 0; i < kCodes; ++i) {
            // Retry while the other station writes; Cancel once the code is taken.
            for (;;) {
                fx.messages.clear();
                fx.messages.answer(MessageAnswer::Retry);
                // Names differ between the stations ("Child 3", "Parent 3"), so only the code D3
                // can collide.
                if (addNew(fx.session, std::string(station) + std::to_string(i), "D" + std::to_string(i)) ==
                    FormOutcome::Close)
                    break;
                // Any other outcome, such as the index held by the other station, leads to a retry
                // of the same code.
                if (fx.messages.count() == 1 && fx.messages.shown()[0].text == "Patient code MUST be unique.")
                    break;
            }
        }
        // Closes the last patient opened, so no history stays held while the other station works.
        fx.session.openPatient("");
    };
    test::ChildProcess child([&] {
        addAll("Child ");
        return 0;
    });
    addAll("Parent ");
    child.wait();
    std::map<std::string, int> seen;
    for (const auto& e : fx.session.readIndexEntries()) ++seen[e.code];
    // 61 is the seed S0 plus D0..D59, and each of them must appear exactly once.
    EXPECT_EQ(seen.size(), kCodes + 1u);
    for (const auto& [code, times] : seen) EXPECT_EQ(times, 1) << code;
}

TEST(SelectPatient, ListReadsAsAPractitionerReadsIt) {
    PatientFixture fx;
    for (const char* name : {"Old Two", "Bob", "\xC9mile", "alice lower", "Carol", "Emil", "\xE9mile"})
        addPatient(fx.session,
                   makeEntry(name, std::string("C") + std::to_string(std::string(name).size()) + name[1]));
    SelectPatient select(fx.session);
    ASSERT_TRUE(select.fill());
    // Case is ignored ("alice lower" before "Bob"), and the accented É and é come after "Emil" and
    // before "Old Two".
    EXPECT_EQ(select.items(), (std::vector<std::string>{"alice lower", "Bob", "Carol", "Emil", "\xC9mile",
                                                        "\xE9mile", "Old Two"}));
}

// The practitioner confirmed the deletion; when it cannot be done, they are told why and that
// nothing was deleted.
TEST(SelectPatient, RefusedDeleteSaysWhyAndThatNothingWasDeleted) {
    PatientFixture fx;
    addPatient(fx.session, makeEntry("Ann", "A1"));
    // This session holds no patient and no history file, so only the other station's hold can
    // stand in the way.
    fx.session.openPatient("");
    fx.session.clearCurrentPatient(true);
    writeFile(fx.file("A1.hst"), "history");
    const std::string index = readFile(fx.file("patients.kvd"));
    SelectPatient select(fx.session);
    ASSERT_TRUE(select.fill());
    fx.messages.clear();
    {
        SharedFile otherStation; // writing the index
        // Taking the index for writing while sharing only reads makes the deletion's write
        // impossible. The hold ends at the closing brace, before the files are compared.
        ASSERT_FALSE(otherStation.open(fx.file("patients.kvd"), SharedFile::ReadWrite, SharedFile::ShareRead,
                                       SharedFile::Disposition::OpenExisting));
        fx.messages.answer(MessageAnswer::Ok);
        EXPECT_FALSE(select.deletePatient("Ann"));
    }
    // The first message is the confirmation answered Ok, and the second is the refusal.
    ASSERT_EQ(fx.messages.count(), 2u) << fx.shownTexts();
    EXPECT_EQ(fx.messages.shown()[1].caption, "Delete Patient");
    EXPECT_EQ(fx.messages.shown()[1].text, LoadString(650));
    EXPECT_NE(fx.messages.shown()[1].text.find("Nothing was deleted"), std::string::npos);
    EXPECT_EQ(readFile(fx.file("patients.kvd")), index);
    EXPECT_EQ(readFile(fx.file("A1.hst")), "history");
}
