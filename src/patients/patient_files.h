#pragma once
#include <string>

namespace kelvora {

// Native paths of a patient's files: history folder + code + ".hst" / ".cmt", and the backup
// kept by the conversion of an older history (".bak").
std::string historyPath(const std::string& code);
std::string commentPath(const std::string& code);
std::string conversionBackupPath(const std::string& code);

// Removes the patient's history and comment files. A file that another holder has open stays,
// as it would where an open file cannot be deleted; so does everything when the code is not a
// valid file base. Failures are logged.
void removePatientFiles(const std::string& code);

} // namespace kelvora
