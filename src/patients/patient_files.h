#pragma once
#include <string>

#include "platform/paths.h"
#include "platform/shared_file.h"

namespace kelvora {

// Native paths of a patient's files: history folder + code + ".hst" / ".cmt", and the backup
// kept by the conversion of an older history (".bak").
std::string historyPath(const std::string& code);
std::string commentPath(const std::string& code);
std::string conversionBackupPath(const std::string& code);

// The same names for many patients: the history folder is read from the settings once, where a
// scan over a whole practice would read them again for every patient.
class PatientFileNames {
public:
    PatientFileNames();
    // For a valid code (no separator in it), into `out`, whose room serves the next patient: a
    // scan over a practice forms no new string per file.
    void history(const std::string& code, std::string& out) const { named(code, ".hst", out); }
    void comment(const std::string& code, std::string& out) const { named(code, ".cmt", out); }

private:
    void named(const std::string& code, const char* extension, std::string& out) const {
        out.assign(nativeFolder_).append(code).append(extension);
    }
    std::string nativeFolder_;
};

// A patient's history and comment files held exclusively while the patient is deleted, so that
// no station can open them between the removal of the index entry and that of the files.
class PatientFilesHold {
public:
    // False when another holder has one of them open (`busyPath()` names it). Missing files are
    // fine, and so is a code that is no valid file base (there is nothing to hold then).
    bool take(const std::string& code);
    const std::string& busyPath() const { return busy_; }
    // Removes the held files, then lets them go. Failures are logged.
    void removeFiles();

private:
    SharedFile history_;
    SharedFile comment_;
    std::string historyPath_;
    std::string commentPath_;
    std::string busy_;
};

} // namespace kelvora
