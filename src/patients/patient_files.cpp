#include "patients/patient_files.h"

#include <cerrno>
#include <unistd.h>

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

void removeHeldFile(const std::string& path) {
    // Deleting needs the file to be free: the exclusive open refuses while any station holds it.
    SharedFile hold;
    const FileError e =
        hold.open(path, SharedFile::ReadWrite, SharedFile::ShareNone, SharedFile::Disposition::OpenExisting);
    if (e) {
        if (e.kind != FileErrorKind::NotFound) ErrorLog(e.osCode, path, "");
        return;
    }
    if (::unlink(path.c_str()) != 0) ErrorLog(errno, path, "");
}

} // namespace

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

void removePatientFiles(const std::string& code) {
    if (!codeIsValid(code)) {
        ErrorLog(0, "Patient Index File",
                 "Patient code '" + code + "' is not a valid file name; no file removed");
        return;
    }
    removeHeldFile(historyPath(code));
    removeHeldFile(commentPath(code));
}

} // namespace kelvora
