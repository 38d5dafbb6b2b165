#pragma once
#include <functional>
#include <optional>
#include <string>

namespace kelvora {

class PatientSession;
class ZipRuns;

// Under the "auto" schedule, when a modified history has just been closed: offers a backup of
// the history folder into the auto archive. True when the practitioner accepted (the current
// patient has then been cleared).
bool offerBackupOnClose(PatientSession& session);
// Under the "prompt" schedule, at program end: offers a backup into an archive the
// practitioner names.
void offerBackupOnExit(PatientSession& session);

// Makes the backup of the history folder into `archive` now, as the "auto" schedule does (made
// beside it and renamed over it only when zip ended well, which sets the last-backup date), and
// waits for zip. No question is asked and no patient is cleared. True when the archive was made.
bool backupNow(ZipRuns& zips, const std::string& archive);
// The archive the "auto" schedule writes.
std::string autoBackupArchive();

// The exit's backup step: the offer under the "prompt" schedule, then a bounded wait for a zip
// still running, as nothing posted to the UI thread runs after it.
void offerBackupAndWaitAtExit(PatientSession& session);

} // namespace kelvora
