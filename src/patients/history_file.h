#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "patients/history_record.h"

namespace kelvora {

// The open patient's history file, held exclusively from selection until another patient is
// selected, the patient is cleared or the program ends. A copy of its records is kept in memory
// (nobody else can change the file while it is held), so scans never go back to the disk.

// Closes the open history (running the backup check), then opens or creates the history of
// `code` and rebuilds the three treatment slots. An empty code leaves no file open.
void openPatient(const std::string& code);
// Opens an existing history to look at it only, without selecting its patient (the
// command-line tool): held against writers and selection (other looks may share it), read whole,
// never written.
// An older history is converted in memory only; an incomplete last record is left out. No
// slots are rebuilt and nothing is shown or logged. Close it with closePatientFile().
struct HistoryLook {
    enum Status { Opened, Missing, Held, Unreadable, UnknownFormat } status = Unreadable;
    std::int64_t fileSize = -1; // as found on disk
    int recordSize = -1;        // the header's record size; -1 when the file has no whole header
};
HistoryLook openHistoryForLooking(const std::string& code);
// The same with the history's path already formed (historyPath(code)).
HistoryLook openHistoryForLooking(const std::string& code, const std::string& path);
// Closes the open history, running the backup check; the exit path uses it.
void closePatientFile();
bool patientFileOpen();
// The open history's bytes as they are on disk, read through the hold (Windows lets no other open
// read a held file); "" when none is open or it cannot be read.
std::string openHistoryFileBytes();
// The code whose history is open ("" when none).
const std::string& openPatientCode();

// Set by every write; the backup check reads and clears it.
bool historyModified();
void setHistoryModified(bool on);

// Appends whole records at the end of the open history and flushes them before returning.
// A failed write is logged with `failureText` (a "%s" takes the code), the file reopened and
// the write tried once more; on a second failure the file is cut back to its previous length.
bool appendHistoryRecords(const HistoryRecord* records, std::size_t count, const char* failureText);

// Overwrites one record of the open history in place: the comment of an application, asked
// for once the application itself is safely recorded.
bool rewriteHistoryRecord(std::size_t index, const HistoryRecord& record);

// Records of the open history, oldest first.
std::size_t historyRecordCount();
HistoryRecord historyRecordAt(std::size_t index);
// The raw records (historyRecordCount() x 70 bytes), for scans that look at a few fields only.
const unsigned char* historyRecordBytes();
// Record number for a file offset (4 + 70 x n); false when it names no whole record.
bool recordIndexForOffset(std::int64_t offset, std::size_t& index);

} // namespace kelvora
