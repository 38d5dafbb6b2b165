#pragma once
#include <iosfwd>

#include "admin/command_line.h"

// The tool's commands over the core, in the practice folder (the working folder). Each returns the
// exit status: 0 done, 1 failed or damage found, 2 wrong usage. Results go to `out`, errors to `err`.
namespace kelvora {
class PatientSession;
}

namespace kelvora::admin {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

int runPatients(const CommandLine& line, std::ostream& out, std::ostream& err);
int runHistory(const CommandLine& line, std::ostream& out, std::ostream& err);
int runVerify(const CommandLine& line, std::ostream& out, std::ostream& err);
int runRepair(const CommandLine& line, std::ostream& out, std::ostream& err);
int runBackup(const CommandLine& line, std::ostream& out, std::ostream& err);
int runCatalogue(const CommandLine& line, std::ostream& out, std::ostream& err);

// "kelvora-admin: <text>" on `err`, and the status.
int fail(std::ostream& err, const std::string& text, int status = kExitFailed);

// Opens the history of the patient with `code` in `patients` to look at it, and makes that patient
// the current one (the printout's header names it). False after telling `err` why.
bool openPatientHistory(PatientSession& patients, const std::string& code, std::ostream& err);

} // namespace kelvora::admin
