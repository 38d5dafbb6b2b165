#include "patients/backups.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "patients/patient_session.h"
#include "patients/zip_archive.h"
#include "platform/clock.h"
#include "platform/file_rename.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/shared_file.h"
#include "shell/app_ini.h"
#include "shell/control_states.h"
#include "shell/error_log.h"

namespace kelvora {
namespace {

constexpr int kEditButton = 181;
constexpr int kHistoryButton = 182;
constexpr const char* kNotSuccessful = "Backup operation was NOT successful";
// Long enough for a practice's files; the exit must not hang on a zip that never ends.
constexpr int kExitWaitMs = 120000;

struct Day {
    int year, month, day;
};

Day today() {
    const LocalTime t = localNow();
    return {t.year, t.month, t.day};
}

bool later(const Day& a, const Day& b) {
    if (a.year != b.year) return a.year > b.year;
    if (a.month != b.month) return a.month > b.month;
    return a.day > b.day;
}

void setPromptDate(const Day& d) {
    writeIni(ini::PromptDay, d.day);
    writeIni(ini::PromptMonth, d.month);
    writeIni(ini::PromptYear, d.year);
}

void setLastBackupDate(const Day& d) {
    writeIni(ini::LastDay, d.day);
    writeIni(ini::LastMonth, d.month);
    writeIni(ini::LastYear, d.year);
}

bool offerDue() {
    const Day prompt{readIni(ini::PromptYear), readIni(ini::PromptMonth), readIni(ini::PromptDay)};
    return later(today(), prompt);
}

bool askForBackup() {
    const Day last{readIni(ini::LastYear), readIni(ini::LastMonth), readIni(ini::LastDay)};
    char text[200];
    if (last.year == 1 && last.month == 1 && last.day == 1) {
        std::snprintf(
            text, sizeof text,
            "Your patient history data has never been backed up. Do you wish to perform a backup now?");
    } else {
        std::snprintf(text, sizeof text,
                      "Your last backup was done on %d/%d/%d. Do you wish to perform a backup now?", last.day,
                      last.month, last.year);
    }
    return showMessage(text, "Patient File Backup", MessageIcon::Question, MessageButtons::YesNo) ==
           MessageAnswer::Yes;
}

// Releases the patient's files before the archive is made.
void clearForBackup(PatientSession& session) {
    session.clearCurrentPatient(true);
    session.hooks().notifyPrescriptionDisplay();
    if (ControlStates* c = session.hooks().controls) {
        c->setVisible(kEditButton, false);
        c->setVisible(kHistoryButton, false);
    }
}

void notSuccessful() {
    showMessage(kNotSuccessful, "Warning", MessageIcon::Warning);
}

// Whether the archive can be written. An empty file left by the test is removed again: zip
// refuses to add to an empty file, and makes a new archive where there is none.
bool archiveWritable(const std::string& archive, bool truncate) {
    SharedFile test;
    const FileError e =
        test.open(archive, SharedFile::ReadWrite, SharedFile::ShareReadWrite,
                  truncate ? SharedFile::Disposition::CreateAlways : SharedFile::Disposition::OpenAlways);
    if (e) {
        ErrorLog(e.osCode, "Backup", "");
        return false;
    }
    const bool empty = test.size() == 0;
    test.close();
    if (empty) std::remove(archive.c_str());
    return true;
}

// The auto archive's folder is made when missing (its last level only), so that the default works
// on a fresh installation.
void makeAutoBackupFolder() {
    std::string folder = nativePath(readIni(ini::AutoBackupFolder));
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directory(folder, ignored);
}

// Starts the zip into `archive`; the last-backup date is set only once it has ended well. With a
// `replaces` name the archive is a partial one that takes that name only then, so a failing zip
// never costs the previous backup.
// `ended` (when given) learns whether the backup was made, once zip has ended or failed to start.
// A session given as `clearsModifiedOf` has its history's modified flag cleared while zip runs.
void runBackup(ZipRuns& zips, const std::string& archive, PatientSession* clearsModifiedOf,
               const std::string& replaces = {}, std::function<void(bool)> ended = {}) {
    std::vector<std::string> files;
    const std::string folder = nativePath(historyFolder());
    if (!backupSelection(folder, files)) {
        ErrorLog(0, "Backup", "Cannot read the history folder " + folder);
        notSuccessful();
        if (ended) ended(false);
        return;
    }
    const Day started = today();
    if (clearsModifiedOf) clearsModifiedOf->setHistoryModified(false);
    const ZipStart result =
        zips.startZip(archive, files, [started, clearsModifiedOf, archive, replaces, ended](int exitCode) {
            if (exitCode == 0 &&
                (replaces.empty() || (renameOver(archive, replaces) == 0 && syncFolderOf(replaces)))) {
                setLastBackupDate(started);
                if (ended) ended(true);
                return;
            }
            if (!replaces.empty()) std::remove(archive.c_str());
            if (clearsModifiedOf) clearsModifiedOf->setHistoryModified(true);
            char text[80];
            std::snprintf(text, sizeof text, "zip ended with code %d", exitCode);
            ErrorLog(exitCode == 0 ? errno : 0, "Backup",
                     exitCode == 0 ? "Cannot replace " + replaces : text);
            notSuccessful();
            if (ended) ended(false);
        });
    if (result == ZipStart::Started) return;
    if (ended) ended(false);
    if (clearsModifiedOf) clearsModifiedOf->setHistoryModified(true);
    if (result == ZipStart::Missing) {
        showMessage("Backup operation was NOT successful. Missing Info-ZIP utility.", "Warning",
                    MessageIcon::Warning);
        ErrorLog(0, "Backup", "Missing Info-ZIP utility.");
    } else {
        notSuccessful();
    }
}

// Where the "auto" archive is made before it replaces the previous one; zip keeps a name that
// ends in ".zip" as given.
std::string partialArchive(const std::string& archive) {
    std::string stem = archive;
    if (stem.size() >= 4) {
        std::string ext = stem.substr(stem.size() - 4);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".zip") stem.resize(stem.size() - 4);
    }
    return stem + ".new.zip";
}

} // namespace

std::string autoBackupArchive() {
    return nativePath(readIni(ini::AutoBackupFolder) + "patients.zip");
}

bool backupNow(ZipRuns& zips, const std::string& archive) {
    if (archive == autoBackupArchive()) makeAutoBackupFolder();
    const std::string partial = partialArchive(archive);
    if (!archiveWritable(partial, true)) {
        notSuccessful();
        return false;
    }
    // Shared: a zip that outlives the wait still reports into it.
    auto made = std::make_shared<bool>(false);
    runBackup(zips, partial, nullptr, archive, [made](bool ok) { *made = ok; });
    if (!zips.waitForZip(kExitWaitMs)) {
        ErrorLog(0, "Backup", "zip still running; its result is unknown");
        return false;
    }
    return *made;
}

bool offerBackupOnClose(PatientSession& session) {
    if (session.offeringBackup() || !session.historyModified() || readIni(ini::BackupsEnabled) != "auto" ||
        !offerDue())
        return false;
    session.setOfferingBackup(true);
    const bool yes = askForBackup();
    if (yes) {
        clearForBackup(session);
        makeAutoBackupFolder();
        const std::string archive = autoBackupArchive();
        const std::string partial = partialArchive(archive);
        if (archiveWritable(partial, true))
            runBackup(session.backupZips(), partial, &session, archive);
        else
            notSuccessful();
    }
    setPromptDate(today());
    session.setOfferingBackup(false);
    return yes;
}

void offerBackupOnExit(PatientSession& session) {
    if (session.offeringBackup() || readIni(ini::BackupsEnabled) != "prompt" || !offerDue()) return;
    session.setOfferingBackup(true);
    if (askForBackup()) {
        clearForBackup(session);
        const auto& choose = session.hooks().chooseBackupArchive;
        const std::optional<std::string> archive = choose ? choose() : std::nullopt;
        if (archive && !archive->empty()) {
            if (archiveWritable(*archive, false))
                runBackup(session.backupZips(), *archive, nullptr);
            else
                notSuccessful();
        }
    }
    setPromptDate(today());
    session.setOfferingBackup(false);
}

void offerBackupAndWaitAtExit(PatientSession& session) {
    offerBackupOnExit(session);
    if (!session.backupZips().waitForZip(kExitWaitMs))
        ErrorLog(0, "Backup", "zip still running at exit; its result is unknown");
}

} // namespace kelvora
