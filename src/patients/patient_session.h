#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "patients/history_file.h"
#include "patients/patient_hooks.h"
#include "patients/patient_index.h"
#include "patients/patient_index_entry.h"
#include "patients/zip_archive.h"
#include "platform/shared_file.h"
#include "prescription/prescription_slots.h"

namespace kelvora {

class Heads;

// The open patient: the index handle, the current entry, the history file held while it is
// selected, with a copy of its records, and its three prescription slots. The program owns one
// and passes it to whoever works on the patient's records; tests build their own. The
// prescriptions in a history name their heads as `heads` knows them.
class PatientSession {
public:
    explicit PatientSession(Heads& heads) : heads_(heads) {}
    PatientSession(const PatientSession&) = delete;
    PatientSession& operator=(const PatientSession&) = delete;

    // The main window's and the treatment run's parts, filled by the program (src/app).
    PatientHooks& hooks() { return hooks_; }
    const PatientHooks& hooks() const { return hooks_; }
    Heads& heads() const { return heads_; }

    // The index (patient_index.cpp) is never held: each operation opens it, works and closes it
    // again.
    void openIndexForReading();
    bool openIndexForWriting();
    void closeIndex();
    bool indexIsOpen() const;
    bool indexAvailable();

    // Need the index open. Keys compare exactly (case-sensitive).
    bool findEntry(const std::string& key, bool byCode);
    PatientIndexEntry fetchEntry(bool byCode, const std::string& key);
    // 0: neither is taken; 1: the code is; 2: the name is (also when one entry has both).
    int checkUnique(const std::string& name, const std::string& code);
    // Whether an entry with another code has this name (editing a patient).
    bool nameTakenByAnother(const std::string& name, const std::string& code);
    // Need the index open for writing.
    bool rewriteEntry(const std::string& code);
    bool appendEntry();

    // Whether an entry has this code; quiet (a scan for the program's own checks). Needs the index
    // open.
    bool codeListed(const std::string& code);

    // Opens and closes the index itself, then removes the patient's files. Refused, with a
    // message, while another station has the patient open; false when the index was left as it was
    // (`why` then says why; only the open patient is told here).
    bool deleteEntry(const std::string& code, DeleteRefusal* why = nullptr);
    void reloadCurrentPatient(const std::string& code);
    // Every entry in file order (the patient lists); empty when the index cannot be read.
    std::vector<PatientIndexEntry> readIndexEntries();

    // The slots rebuilt from the open history; handed to whoever prescribes, runs or prints.
    PrescriptionSlots& prescriptions() { return prescriptions_; }
    const PrescriptionSlots& prescriptions() const { return prescriptions_; }

    // The current patient: an empty name means none is selected.
    PatientIndexEntry& currentPatient() { return current_; }
    const PatientIndexEntry& currentPatient() const { return current_; }
    const std::string& previousPatientCode() const { return previousCode_; }
    std::optional<std::string> clearCurrentPatient(bool newPatient);
    std::optional<std::string> currentPatientCode() const;

    // The open history (history_file.cpp), held exclusively from selection until another patient
    // is selected, the patient is cleared or the program ends. A copy of its records is kept in
    // memory (nobody else can change the file while it is held), so scans never go back to the
    // disk.

    // Closes the open history (running the backup check), then opens or creates the history of
    // `code` and rebuilds the three treatment slots. An empty code leaves no file open.
    void openPatient(const std::string& code);
    // Opens an existing history to look at it only, without selecting its patient (the
    // command-line tool): held against writers and selection (other looks may share it), read
    // whole, never written. An older history is converted in memory only; an incomplete last
    // record is left out. No slots are rebuilt and nothing is shown or logged. Close it with
    // closePatientFile().
    HistoryLook openHistoryForLooking(const std::string& code);
    // The same with the history's path already formed (historyPath(code)).
    HistoryLook openHistoryForLooking(const std::string& code, const std::string& path);
    // Closes the open history, running the backup check; the exit path uses it.
    void closePatientFile();
    bool patientFileOpen() const { return historyFile_.isOpen(); }
    // The open history's bytes as they are on disk, read through the hold (Windows lets no other
    // open read a held file); "" when none is open or it cannot be read.
    std::string openHistoryFileBytes();
    // The code whose history is open ("" when none).
    const std::string& openPatientCode() const { return openCode_; }

    // Set by every write; the backup check reads and clears it.
    bool historyModified() const { return modified_; }
    void setHistoryModified(bool on) { modified_ = on; }

    // Set while a backup is being offered: the question's own event loop may close a patient
    // again, which must not offer a second one.
    bool offeringBackup() const { return offeringBackup_; }
    void setOfferingBackup(bool on) { offeringBackup_ = on; }
    // The backups' zip, which the exit waits for.
    ZipRuns& backupZips() { return zips_; }

    // Appends whole records at the end of the open history and flushes them before returning.
    // A failed write is logged with `failureText` (a "%s" takes the code), the file reopened and
    // the write tried once more; on a second failure the file is cut back to its previous length.
    bool appendHistoryRecords(const HistoryRecord* records, std::size_t count, const char* failureText);

    // Overwrites one record of the open history in place: the comment of an application, asked
    // for once the application itself is safely recorded.
    bool rewriteHistoryRecord(std::size_t index, const HistoryRecord& record);

    // Records of the open history, oldest first.
    std::size_t historyRecordCount() const;
    HistoryRecord historyRecordAt(std::size_t index) const;
    // The raw records (historyRecordCount() x 70 bytes), for scans that look at a few fields only.
    const unsigned char* historyRecordBytes() const;
    // Record number for a file offset (4 + 70 x n); false when it names no whole record.
    bool recordIndexForOffset(std::int64_t offset, std::size_t& index) const;

private:
    // Bytes [offset, offset + length) of a buffer.
    struct ByteRun {
        std::size_t offset;
        std::size_t length;
    };
    // The new index is the runs of `image` one after the other.
    bool replaceIndex(const std::string& indexName, const unsigned char* image,
                      const std::vector<ByteRun>& runs, const std::string& markedCode);
    bool createHistory(const std::string& code, const std::string& path);
    bool convertHistory(const std::string& code, HistoryImage& bytes);
    bool loadHistory(const std::string& code);
    bool writeAt(std::int64_t offset, const unsigned char* data, std::size_t size);
    // Reads the whole held file; false on a read error.
    bool readHeld(HistoryImage& bytes);
    // Reads a history just opened from its start to its end, its size unasked.
    bool readJustOpened(HistoryImage& bytes);
    void closeHeld();

    Heads& heads_;
    PatientHooks hooks_;
    SharedFile indexFile_;
    PatientIndexEntry current_;
    std::string previousCode_;

    SharedFile historyFile_;
    std::string openCode_;
    // Header and whole records of the open history, as on disk.
    HistoryImage image_;
    bool modified_ = false;
    bool offeringBackup_ = false;
    ZipRuns zips_;
    PrescriptionSlots prescriptions_;
};

} // namespace kelvora
