/*
 * Tests when a backup of the patient histories is offered, and what a backup does, under the
 * schedules read from the backups section of the ini file. Each test builds a PatientFixture and
 * sets the schedule. It then calls offerBackupOnExit, or opens and closes a history so the auto
 * schedule reacts. Scripted answers and hooks stand in for the dialogs and the archive chooser.
 * Archives are written by an external zip program in the background, so tests pump a
 * QueuedUiThread until its result is reported. They then check the messages shown, the prompt and
 * last-backup dates in the ini file, and the archive's contents.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "patient_fixture.h"
#include "patients/backups.h"
#include "patients/patient_index.h"
#include "patients/patient_session.h"
#include "patients/zip_archive.h"
#include "platform/process_run.h"
#include "platform/profile.h"
#include "platform/temporary_files.h"
#include "shell/app_ini.h"
#include "shell/control_states.h"
#include "support/environment_variable.h"
#include "support/folders.h"
#include "support/queued_ui_thread.h"
#include "support/zip_program.h"

using namespace kelvora;
using namespace kelvora::test;

namespace {

// Writes the mode string as given, so unknown or oddly cased values reach the code unchanged.
void setSchedule(const char* mode) {
    profile::writeString(IniPath(), "backups", "enabled", mode);
}

// Puts the six stored date fields on one line, so a test compares both dates at once.
std::string dates() {
    char text[80];
    std::snprintf(text, sizeof text, "prompt %d/%d/%d last %d/%d/%d", readIni(ini::PromptDay),
                  readIni(ini::PromptMonth), readIni(ini::PromptYear), readIni(ini::LastDay),
                  readIni(ini::LastMonth), readIni(ini::LastYear));
    return text;
}

// Runs the zip's report as the UI thread would, waiting until the report itself has run.
void finishZip(QueuedUiThread& ui, ZipRuns& zips) {
    // Waits until no zip result is pending, for at most 400 rounds of waitAndRun(50), then runs
    // anything still queued.
    for (int i = 0; i < 400 && zips.zipResultPending(); ++i) ui.waitAndRun(50);
    EXPECT_FALSE(zips.zipResultPending());
    ui.runPending();
}

std::string listArchive(const std::string& archive) {
    std::string out;
    // Lists the archive's entry names one per line, sorted so zip's own order does not matter;
    // gives an empty string if the pipe cannot be opened.
    std::FILE* p = ::popen(("unzip -Z1 '" + archive + "' | sort").c_str(), "r");
    char buf[256];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    if (p) ::pclose(p);
    return out;
}

// Opens and modifies a history, then closes it: what the "auto" schedule reacts to.
void modifyAndClose(PatientSession& session, const char* code) {
    // Opening the code and then the empty code opens and closes the history; the close is where
    // the auto schedule checks for a modified history.
    session.currentPatient() = makeEntry("Ann", code);
    session.openPatient(code);
    session.openPatient("");
}

} // namespace

TEST(Backups, NoScheduleOffersNothing) {
    // An empty mode leaves the key unwritten; none of these four is a schedule, AUTO included, so
    // the mode's case matters.
    for (const char* mode : {"", "none", "AUTO", "sometimes"}) {
        PatientFixture fx;
        if (*mode) setSchedule(mode);
        modifyAndClose(fx.session, "P1");
        offerBackupOnExit(fx.session);
        EXPECT_EQ(fx.messages.count(), 0u) << mode;
    }
}

TEST(Backups, PromptScheduleOffersOncePerDay) {
    PatientFixture fx;
    QueuedUiThread ui;
    setSchedule("prompt");
    // No archive is ever chosen, so no zip can start in this test.
    fx.session.hooks().chooseBackupArchive = [] { return std::nullopt; };
    fx.messages.answer(MessageAnswer::No);
    offerBackupOnExit(fx.session);
    ASSERT_EQ(fx.messages.count(), 1u);
    EXPECT_EQ(fx.messages.shown()[0].caption, "Patient File Backup");
    EXPECT_EQ(fx.messages.shown()[0].text,
              "Your patient history data has never been backed up. Do you wish to perform a backup now?");
    // Answering No still moves the prompt date to the test's today and leaves the last-backup date
    // at the value the "never" message came from.
    EXPECT_EQ(dates(), "prompt 5/1/2014 last 1/1/1");
    // A second call on the same day shows nothing, because the prompt date is no longer behind
    // today.
    offerBackupOnExit(fx.session);
    EXPECT_EQ(fx.messages.count(), 1u);

    // A later day with a recorded last backup: the message quotes that date as day/month/year, and
    // the prompt date moves to the new day.
    setTestDate(2014, 1, 6);
    writeIni(ini::LastDay, 24);
    writeIni(ini::LastMonth, 12);
    writeIni(ini::LastYear, 2013);
    fx.messages.answer(MessageAnswer::No);
    offerBackupOnExit(fx.session);
    ASSERT_EQ(fx.messages.count(), 2u);
    EXPECT_EQ(fx.messages.shown()[1].text,
              "Your last backup was done on 24/12/2013. Do you wish to perform a backup now?");
    EXPECT_EQ(dates(), "prompt 6/1/2014 last 24/12/2013");
}

// A stored prompt date after today suppresses the offer; once the test date passes it, the offer
// comes back.
TEST(Backups, PromptDateInTheFutureSuppressesOffers) {
    PatientFixture fx;
    setSchedule("prompt");
    writeIni(ini::PromptDay, 1);
    writeIni(ini::PromptMonth, 2);
    writeIni(ini::PromptYear, 2014);
    offerBackupOnExit(fx.session);
    EXPECT_EQ(fx.messages.count(), 0u);
    setTestDate(2014, 2, 2);
    fx.messages.answer(MessageAnswer::No);
    offerBackupOnExit(fx.session);
    EXPECT_EQ(fx.messages.count(), 1u);
}

TEST(Backups, AutoScheduleNeedsAModifiedHistory) {
    PatientFixture fx;
    QueuedUiThread ui;
    setSchedule("auto");
    // Writes P1's history file, so opening P1 reads an existing history instead of creating one.
    writeFile(fx.file("P1.hst"), std::string("\x02\x46\0\0", 4) + std::string(70, '\0'));
    fx.session.setHistoryModified(false);
    fx.session.currentPatient() = makeEntry("Ann", "P1");
    fx.session.openPatient("P1");
    fx.session.openPatient("");
    EXPECT_EQ(fx.messages.count(), 0u);

    fx.messages.answer(MessageAnswer::No);
    modifyAndClose(fx.session, "P2"); // a new history is a write
    ASSERT_EQ(fx.messages.count(), 1u);
    EXPECT_EQ(dates(), "prompt 5/1/2014 last 1/1/1");
    EXPECT_TRUE(fx.session.currentPatientCode()); // No keeps the patient
}

TEST(Backups, AutoBackupArchivesTheHistoryFolderAndRecordsTheDate) {
    if (test::windowsWithoutZip()) GTEST_SKIP() << test::kNoZipProgram;
    PatientFixture fx;
    QueuedUiThread ui;
    setSchedule("auto"); // its folder "backup" does not exist yet
    writeFile(fx.file("patients.kvd"), std::string("\x02\x40\0\0", 4));
    writeFile(fx.file("OLD.bak"), "old");
    writeFile(fx.file("OLD2.BaK"), "old");
    writeFile(fx.file("-A1.cmt"), "comment");
    // Temporaries of rewrites: one in progress, one a killed writer left.
    writeFile(temporaryNameFor(fx.file("patients.kvd")), "half an index");
    // A temporary whose owner has a different process id stands for one left by a killed writer.
    TemporaryOwner killed = currentTemporaryOwner();
    killed.pid = 4242;
    writeFile(temporaryNameFor(fx.file("treatmnt.aux"), killed), "half a file");
    // The subfolder and its file must stay out of the archive too.
    makeFolder(fx.file("sub"));
    writeFile(fx.file("sub/inner.hst"), "x");
    // The main window's controls.
    ControlStates states;
    fx.session.hooks().controls = &states;
    // Control 181 is visible before the backup; afterwards both 181 and 182 must be hidden.
    states.setVisible(181, true);
    modifyAndClose(fx.session, "P1");
    // The one offer leads to a backup: the current patient is closed and the controls are hidden
    // before zip ends.
    ASSERT_EQ(fx.messages.count(), 1u);
    EXPECT_FALSE(fx.session.currentPatientCode());
    EXPECT_FALSE(states.visible(181));
    EXPECT_FALSE(states.visible(182));
    EXPECT_EQ(dates(), "prompt 5/1/2014 last 1/1/1"); // not before zip has ended
    finishZip(ui, fx.session.backupZips());
    // Once the zip's report has run, the last-backup date is today and the history no longer
    // counts as modified.
    EXPECT_EQ(dates(), "prompt 5/1/2014 last 5/1/2014");
    EXPECT_FALSE(fx.session.historyModified());
    // Only -A1.cmt, P1.hst and patients.kvd are archived; the .bak files in either case, both
    // temporaries and the subfolder are left out.
    EXPECT_EQ(listArchive(fx.dir.file("backup/patients.zip")), "-A1.cmt\nP1.hst\npatients.kvd\n");
    EXPECT_EQ(fx.messages.count(), 1u);

    // Same day: no second offer even after another write.
    modifyAndClose(fx.session, "P2");
    EXPECT_EQ(fx.messages.count(), 1u);
    fx.session.hooks().controls = nullptr; // they go before the session
}

// Zipping into a file that is not an archive fails: a second message reports it, the dates stay,
// and the file is left exactly as it was.
TEST(Backups, FailedZipIsReportedAndTheDateStays) {
    if (test::windowsWithoutZip()) GTEST_SKIP() << test::kNoZipProgram;
    PatientFixture fx;
    QueuedUiThread ui;
    setSchedule("prompt");
    writeFile(fx.dir.file("notazip.zip"), "this is not an archive");
    fx.session.hooks().chooseBackupArchive = [&] {
        return std::optional<std::string>(fx.dir.file("notazip.zip"));
    };
    writeFile(fx.file("P1.hst"), "x");
    offerBackupOnExit(fx.session);
    finishZip(ui, fx.session.backupZips());
    ASSERT_EQ(fx.messages.count(), 2u);
    EXPECT_EQ(fx.messages.shown()[1].text, "Backup operation was NOT successful");
    EXPECT_EQ(fx.messages.shown()[1].caption, "Warning");
    EXPECT_EQ(dates(), "prompt 5/1/2014 last 1/1/1");
    EXPECT_EQ(readFile(fx.dir.file("notazip.zip")), "this is not an archive");
}

TEST(Backups, PromptBackupIntoAChosenArchive) {
    if (test::windowsWithoutZip()) GTEST_SKIP() << test::kNoZipProgram;
    PatientFixture fx;
    QueuedUiThread ui;
    setSchedule("prompt");
    writeFile(fx.file("P1.hst"), "h");
    writeFile(fx.file("P1.cmt"), "c");
    // The chosen name has a space and single quotes, so it must reach zip as one argument.
    const std::string archive = fx.dir.file("chosen 'name'.zip");
    fx.session.hooks().chooseBackupArchive = [&] { return std::optional<std::string>(archive); };
    offerBackupOnExit(fx.session);
    EXPECT_TRUE(fx.session.backupZips().waitForZip(10000)); // the exit path's wait runs the report itself
    EXPECT_EQ(dates(), "prompt 5/1/2014 last 5/1/2014");
    // An exit code of 0 from unzip shows the archive was written and can be read.
    const ProcessStart unzip = startProcess({"unzip", "-Z1", archive}, "");
    ASSERT_EQ(unzip.error, 0);
    EXPECT_EQ(waitForProcess(unzip.id), 0);
    ui.runPending();
    // Only the offer was shown, since a successful backup adds no second message.
    EXPECT_EQ(fx.messages.count(), 1u);
}

// The failure message is already shown when offerBackupOnExit returns, with no UI thread pumped,
// and the dates stay.
TEST(Backups, ArchiveThatCannotBeWrittenIsNotSuccessful) {
    PatientFixture fx;
    setSchedule("prompt");
    fx.session.hooks().chooseBackupArchive = [&] {
        return std::optional<std::string>(fx.dir.file("no/such/folder/a.zip"));
    };
    offerBackupOnExit(fx.session);
    ASSERT_EQ(fx.messages.count(), 2u);
    EXPECT_EQ(fx.messages.shown()[1].text, "Backup operation was NOT successful");
    EXPECT_EQ(dates(), "prompt 5/1/2014 last 1/1/1");
}

TEST(Backups, MissingZipProgram) {
    PatientFixture fx;
    setSchedule("prompt");
    fx.session.hooks().chooseBackupArchive = [&] { return std::optional<std::string>(fx.dir.file("a.zip")); };
    {
        // With PATH limited to the fixture's folder, no zip program can be found; the scope puts
        // PATH back before the checks.
        const ScopedEnvironmentVariable noZip("PATH", fx.dir.path());
        offerBackupOnExit(fx.session);
    }
    ASSERT_EQ(fx.messages.count(), 2u);
    EXPECT_EQ(fx.messages.shown()[1].text, "Backup operation was NOT successful. Missing Info-ZIP utility.");
    EXPECT_NE(fx.errorLog().find("Backup Error 0: Missing Info-ZIP utility."), std::string::npos);
    EXPECT_EQ(dates(), "prompt 5/1/2014 last 1/1/1");
}

// The failing zip is a shell script: POSIX only (a batch file would stand in for it on Windows).
#ifndef _WIN32
TEST(Backups, FailingAutoBackupKeepsThePreviousArchive) {
    // An existing archive must survive a zip that fails after it has started: it keeps its old
    // content, and no patients.new.zip is left behind.
    PatientFixture fx;
    QueuedUiThread ui;
    setSchedule("auto");
    makeFolder(fx.dir.file("backup"));
    writeFile(fx.dir.file("backup/patients.zip"), "yesterday's archive");
    // A zip that fails after it has started.
    makeFolder(fx.dir.file("bin"));
    // Reads all its input, then exits with 3.
    writeFile(fx.dir.file("bin/zip"), "#!/bin/sh\ncat >/dev/null\nexit 3\n");
    std::filesystem::permissions(fx.dir.file("bin/zip"), std::filesystem::perms(0755));
    {
        const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The script's folder goes first in PATH, so it is found before any other zip.
        const ScopedEnvironmentVariable failingZip("PATH", fx.dir.file("bin") + kPathListSeparator + path);
        modifyAndClose(fx.session, "P1");
        finishZip(ui, fx.session.backupZips());
    }
    ASSERT_EQ(fx.messages.count(), 2u);
    EXPECT_EQ(fx.messages.shown()[1].text, "Backup operation was NOT successful");
    EXPECT_EQ(readFile(fx.dir.file("backup/patients.zip")), "yesterday's archive");
    EXPECT_FALSE(pathExists(fx.dir.file("backup/patients.new.zip")));
    EXPECT_EQ(dates(), "prompt 5/1/2014 last 1/1/1");
    // The history still counts as modified after the failed backup.
    EXPECT_TRUE(fx.session.historyModified());
}
#endif
