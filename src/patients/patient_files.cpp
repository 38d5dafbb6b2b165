#include "patients/patient_files.h"

#include "patients/patient_factors.h"
#include "patients/patient_index.h"
#include "platform/paths.h"
#include "platform/shared_file.h"
#include "shell/error_log.h"

namespace kelvora {
namespace {

// Room the file names are formed in.
constexpr std::size_t kFolderRoom = 127;

std::string patientFile(const std::string& code, const char* extension) {
    return nativePath(historyFolder(kFolderRoom) + code + "." + extension);
}

// Deleting needs the file to be free: the exclusive open refuses while any station holds it.
// False when another holder has it; a missing file is held as nothing.
bool holdExclusively(SharedFile& file, const std::string& path) {
    const FileError e =
        file.open(path, SharedFile::ReadWrite, SharedFile::ShareNone, SharedFile::Disposition::OpenExisting);
    if (!e || e.kind == FileErrorKind::NotFound) return true;
    ErrorLog(e.osCode, path, "");
    return e.kind != FileErrorKind::SharingViolation;
}

// Through the exclusive open itself: Windows refuses to delete by name a file that is open
// without delete sharing, even in the process that holds it.
void removeHeld(SharedFile& file, const std::string& path) {
    if (!file.isOpen()) return;
    if (!file.removeHeld()) ErrorLog(file.lastOsError(), path, "");
}

} // namespace

PatientFileNames::PatientFileNames() : nativeFolder_(nativePath(historyFolder(kFolderRoom))) {}

std::string historyPath(const std::string& code) {
    return patientFile(code, "hst");
}
std::string commentPath(const std::string& code) {
    return patientFile(code, "cmt");
}

std::string conversionBackupPath(const std::string& code) {
    std::string path = historyPath(code);
    path.replace(path.size() - 3, 3, "bak");
    return path;
}

bool PatientFilesHold::take(const std::string& code) {
    busy_.clear();
    if (!codeIsValid(code)) {
        ErrorLog(0, "Patient Index File",
                 "Patient code '" + code + "' is not a valid file name; no file removed");
        return true;
    }
    historyPath_ = historyPath(code);
    commentPath_ = commentPath(code);
    if (!holdExclusively(history_, historyPath_)) {
        busy_ = historyPath_;
    } else if (!holdExclusively(comment_, commentPath_)) {
        busy_ = commentPath_;
    }
    if (busy_.empty()) return true;
    history_.close();
    comment_.close();
    return false;
}

void PatientFilesHold::removeFiles() {
    removeHeld(history_, historyPath_);
    removeHeld(comment_, commentPath_);
}

} // namespace kelvora
