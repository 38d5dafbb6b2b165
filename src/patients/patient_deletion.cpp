/*
 * Keeps a marker file per patient code that stands for a deletion in progress, and settles any
 * marker left behind. markDeletion writes it, and MarkFlush flushes its folder on another thread.
 * The deletion waits for that flush before the new index takes the old one's name, and
 * unmarkDeletion removes the marker once the files are gone. At start-up,
 * finishInterruptedDeletions scans for markers under the writer's open. finishMarkedDeletion keeps
 * or removes a patient's files depending on whether the index still lists the code.
 */
#include "patients/patient_deletion.h"

#include <system_error>

#include "patients/patient_factors.h"
#include "patients/patient_files.h"
#include "patients/patient_session.h"
#include "platform/file_replace.h"
#include "platform/folder_files.h"
#include "platform/paths.h"
#include "platform/shared_file.h"
#include "shell/error_log.h"

namespace kelvora {
namespace {

constexpr const char* kMarkSuffix = ".del";
constexpr const char* kLogLabel = "Patient Index File";

} // namespace

std::string deletionMarkPath(const std::string& code) {
    // The folder is cut to 127 characters, the same room the patient file names use; code "AB12"
    // gives "<folder>AB12.del".
    return nativePath(historyFolder(127) + code + kMarkSuffix);
}

bool markDeletion(const std::string& code) {
    const std::string path = deletionMarkPath(code);
    SharedFile mark;
    FileError e =
        mark.open(path, SharedFile::ReadWrite, SharedFile::ShareNone, SharedFile::Disposition::CreateAlways);
    // The code as its content. Only the mark's existence counts: the folder's flush makes it
    // durable, with no flush of its own.
    if (e || !mark.writeAll(code.data(), code.size(), SharedFile::Flush::ExistenceWithFolder)) {
        // The OS code comes from the open when that failed, otherwise from the write.
        ErrorLog(e ? e.osCode : mark.lastOsError(), kLogLabel, "deletion mark " + path);
        mark.close();
        // Removed so that no half-written mark is left for the start-up scan to find.
        removeFile(path);
        return false;
    }
    mark.close();
    return true;
}

MarkFlush::MarkFlush(const std::string& code) : path_(deletionMarkPath(code)) {
    try {
        // The lambda holds its own copy of the path, so the thread reads no member of this object.
        flushed_ = std::async(std::launch::async, [path = path_] { return syncFolderOf(path); });
    } catch (const std::system_error&) {
        // No thread to be had: done() flushes on the caller's.
    }
}

bool MarkFlush::done() {
    // get() leaves the future invalid, so a second done() flushes again on the caller's thread.
    const bool synced = flushed_.valid() ? flushed_.get() : syncFolderOf(path_);
    if (!synced) ErrorLog(0, kLogLabel, "deletion mark " + path_ + " may not have reached the disk");
    return synced;
}

void unmarkDeletion(const std::string& code) {
    const std::string path = deletionMarkPath(code);
    if (const int e = removeFile(path)) ErrorLog(e, kLogLabel, "deletion mark " + path);
}

bool finishMarkedDeletion(PatientSession& session, const std::string& code) {
    // An unusable code or no mark touches nothing.
    if (!codeIsValid(code) || !fileExists(deletionMarkPath(code))) return false;
    if (session.codeListed(code)) {
        ErrorLog(0, kLogLabel, "deletion of " + code + " was interrupted before the index changed; undone");
        unmarkDeletion(code);
        return false;
    }
    PatientFilesHold files;
    // The mark stays, so a later call (the next start-up or new patient with this code) tries
    // again.
    if (!files.take(code)) return false; // open at another station: tried again later
    files.removeFiles();
    unmarkDeletion(code);
    ErrorLog(0, kLogLabel, "deletion of " + code + " was interrupted after the index changed; finished");
    return true;
}

void finishInterruptedDeletions(PatientSession& session) {
    const std::string folder = folderOf(indexPath());
    const std::string suffix = kMarkSuffix;
    const auto marks = filesEndingWith(folder, suffix);
    if (marks.empty() || !fileExists(indexPath()) || !session.openIndexForWriting()) return;
    for (const std::string& name : marks)
        finishMarkedDeletion(session, name.substr(0, name.size() - suffix.size()));
    session.closeIndex();
}

} // namespace kelvora
