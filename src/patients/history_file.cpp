/*
 * Keeps a patient's history file held open and mirrored in PatientSession::image_. The file is a
 * kHistoryHeaderSize-byte header, whose byte 0 is the version and byte 1 the record size, followed
 * by fixed-size records. openPatient holds the file exclusively, creating it with a first record
 * when it is missing. loadHistory then repairs a short header, converts 56-byte records to 70-byte
 * ones and drops a partial last record. openHistoryForLooking opens the file for shared reading
 * and converts only the in-memory image. Appends and rewrites reach the file first and image_ only
 * after they succeed, and each successful write sets modified_.
 */
#include "patients/history_file.h"

#include <cstdio>
#include <vector>

#include "patients/backups.h"
#include "patients/comment_file.h"
#include "patients/history_dates.h"
#include "patients/patient_factors.h"
#include "patients/patient_files.h"
#include "patients/patient_index.h"
#include "patients/patient_session.h"
#include "patients/treatment_slots.h"
#include "platform/prompter.h"
#include "platform/shared_file.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

constexpr const char* kCorrupt = "CorruptHST";
// Indices into the string table read by LoadString.
constexpr int kProgramTitle = 1;
constexpr int kVersionErrorCaption = 12;
constexpr int kUnknownHistoryFormat = 620;

bool openExclusive(SharedFile& file, const std::string& path, SharedFile::Disposition how, FileError& error) {
    error = file.open(path, SharedFile::ReadWrite, SharedFile::ShareNone, how);
    // Read-write with no sharing, so no other station can open the file meanwhile. Returns true
    // when `error` is empty.
    return !error;
}

void systemErrorBox(int osCode) {
    showMessage(systemErrorText(osCode), LoadString(kProgramTitle), MessageIcon::Error);
}

// Drops an incomplete last record (a write cut short); appends then overwrite it.
void keepWholeRecords(HistoryImage& bytes, std::size_t recordSize, const std::string& path) {
    // The caller must leave at least a whole header in `bytes`. For example, with 70-byte records
    // a body of 150 bytes holds 2 whole records, and the last 10 bytes are cut.
    const std::size_t records = (bytes.size() - kHistoryHeaderSize) / recordSize;
    const std::size_t whole = kHistoryHeaderSize + records * recordSize;
    if (whole != bytes.size()) {
        ErrorLog(0, kCorrupt, path + " ends with an incomplete record; it is ignored");
        bytes.resize(whole);
    }
}

// The 70-byte form of a history of whole 56-byte records: the old bytes, the rest zero.
HistoryImage convertedImage(const HistoryImage& bytes) {
    const std::size_t records = (bytes.size() - kHistoryHeaderSize) / kOldHistoryRecordSize;
    // The new image starts zero-filled, so the 14 bytes each record gains stay zero.
    HistoryImage converted(kHistoryHeaderSize + records * kHistoryRecordSize, 0);
    converted[0] = kHistoryVersion;
    converted[1] = kHistoryRecordSize;
    // Header bytes 2 and 3 are carried over unchanged.
    converted[2] = bytes[2];
    converted[3] = bytes[3];
    for (std::size_t i = 0; i < records; ++i) {
        // Record i is read at header + i*56 and written at header + i*70. Only whole old records
        // are counted, so a trailing partial one is left out.
        const unsigned char* from = bytes.data() + kHistoryHeaderSize + i * kOldHistoryRecordSize;
        std::copy(from, from + kOldHistoryRecordSize,
                  converted.begin() + kHistoryHeaderSize + i * kHistoryRecordSize);
    }
    return converted;
}

} // namespace

bool PatientSession::writeAt(std::int64_t offset, const unsigned char* data, std::size_t size) {
    // Positions the file, then writes all of `size` bytes; false if either step fails.
    return historyFile_.seek(offset) && historyFile_.writeAll(data, size);
}

// Reads the whole held file; false on a read error. A file just opened stands at its start already.
bool PatientSession::readHeld(HistoryImage& bytes) {
    const std::int64_t size = historyFile_.size();
    // A negative size means the size query failed.
    if (size < 0 || !historyFile_.seek(0)) return false;
    bytes.resize(static_cast<std::size_t>(size));
    // An empty file succeeds without a read; otherwise the read must return exactly the file's
    // size.
    return bytes.empty() || historyFile_.read(bytes.data(), bytes.size()) == static_cast<long>(bytes.size());
}

// A look at every history of a practice is spared a call per file: the size is not asked, the
// room grows until a read falls short.
bool PatientSession::readJustOpened(HistoryImage& bytes) {
    constexpr std::size_t kFirstRoom = 65536;
    std::size_t got = 0;
    // Starts with 65536 bytes of room, or the vector's existing capacity when that is larger, so a
    // reused image_ keeps its room.
    bytes.resize(bytes.capacity() > kFirstRoom ? bytes.capacity() : kFirstRoom);
    for (;;) {
        const long n = historyFile_.readUntilShort(bytes.data() + got, bytes.size() - got);
        if (n < 0) return false;
        got += static_cast<std::size_t>(n);
        // A read that fills the whole room may not be the end, so the room doubles and reading
        // resumes at `got`. A 100000-byte file reads 65536 bytes, grows to 131072, then reads
        // 34464 and stops.
        if (got < bytes.size()) break;
        bytes.resize(bytes.size() * 2);
    }
    // Trims the vector to the bytes actually read.
    bytes.resize(got);
    return true;
}

bool PatientSession::createHistory(const std::string& code, const std::string& path) {
    FileError e;
    if (!openExclusive(historyFile_, path, SharedFile::Disposition::CreateNew, e)) {
        ErrorLog(e.osCode, path, "");
        systemErrorBox(e.osCode);
        return false;
    }
    // The header goes down before the comment is asked for: a crash while the prompt is open
    // leaves a valid history, not an empty file.
    const unsigned char header[kHistoryHeaderSize] = {kHistoryVersion, kHistoryRecordSize, 0, 0};
    if (!writeAt(0, header, sizeof header)) {
        const int os = historyFile_.lastOsError();
        ErrorLog(os, path, "");
        systemErrorBox(os);
        historyFile_.close();
        // After a failed header write the file is closed and removed, so no empty file is left
        // behind.
        std::remove(path.c_str());
        return false;
    }
    HistoryRecord first;
    const LocalDate today = localDateNow();
    first.recordType = NewPatientRecord;
    first.day = today.day;
    first.month = today.month;
    first.year = today.year;
    // The comment from the prompt becomes the payload of the first record, which is dated today.
    first.payload = promptComment(hooks_.commentPrompter, "New Patient Record", code);
    unsigned char bytes[kHistoryRecordSize];
    encodeHistoryRecord(first, bytes);
    if (!writeAt(kHistoryHeaderSize, bytes, sizeof bytes)) {
        ErrorLog(historyFile_.lastOsError(), path, "");
        systemErrorBox(historyFile_.lastOsError());
        // After a failed record write the file is cut back to the header, leaving a history with a
        // header and no records.
        historyFile_.truncate(kHistoryHeaderSize);
        historyFile_.close();
        return false;
    }
    modified_ = true;
    return true;
}

// Rewrites a history of 56-byte records as 70-byte records, keeping the old bytes in the
// backup file first. The held file is converted in place.
bool PatientSession::convertHistory(const std::string& code, HistoryImage& bytes) {
    const std::string path = historyPath(code);
    const std::string backup = conversionBackupPath(code);
    SharedFile copy;
    FileError e;
    if (!openExclusive(copy, backup, SharedFile::Disposition::CreateAlways, e) ||
        !copy.writeAll(bytes.data(), bytes.size())) {
        // `e` is set when the open failed; otherwise the write failed and the backup file's last
        // OS error is reported.
        const int os = e ? e.osCode : copy.lastOsError();
        systemErrorBox(os);
        ErrorLog(os, backup, "");
        return false;
    }
    copy.close();
    // Trimming first leaves convertedImage only whole old records to copy.
    keepWholeRecords(bytes, kOldHistoryRecordSize, path);
    HistoryImage converted = convertedImage(bytes);
    // The truncate matters when the converted image is shorter than the file. With no whole record
    // but, say, 30 trailing bytes, the file shrinks to the bare header.
    if (!writeAt(0, converted.data(), converted.size()) ||
        !historyFile_.truncate(static_cast<std::int64_t>(converted.size()))) {
        // The backup holds the old bytes; the caller leaves the patient unopened.
        ErrorLog(historyFile_.lastOsError(), path, "");
        systemErrorBox(historyFile_.lastOsError());
        return false;
    }
    // The caller's image now holds the 70-byte records written to the file.
    bytes.swap(converted);
    modified_ = true;
    return true;
}

// Reads and checks the held file into the image; false leaves the patient unopened.
bool PatientSession::loadHistory(const std::string& code) {
    const std::string path = historyPath(code);
    // `bytes` is image_ itself, so every repair and conversion below lands in the session's image.
    HistoryImage& bytes = image_;
    if (!readHeld(bytes)) {
        ErrorLog(historyFile_.lastOsError(), path, "");
        systemErrorBox(historyFile_.lastOsError());
        return false;
    }
    if (bytes.size() < kHistoryHeaderSize) {
        // Created but never written (a crash at creation): no record can be lost by a header.
        ErrorLog(0, kCorrupt, path + " had no complete header; it was rewritten");
        // The header is written back to the file, and the record-size check below then sees the
        // current size.
        bytes.assign({kHistoryVersion, kHistoryRecordSize, 0, 0});
        if (!writeAt(0, bytes.data(), bytes.size())) {
            ErrorLog(historyFile_.lastOsError(), path, "");
            return false;
        }
    }
    // The record-size byte decides the path: old-size files are converted, any size other than the
    // current one is refused, and the file is left untouched.
    if (bytes[1] == kOldHistoryRecordSize) {
        if (!convertHistory(code, bytes)) return false;
    } else if (bytes[1] != kHistoryRecordSize) {
        char text[400];
        std::snprintf(text, sizeof text, LoadString(kUnknownHistoryFormat).c_str(), path.c_str(),
                      static_cast<int>(bytes[1]));
        showMessage(text, LoadString(kVersionErrorCaption), MessageIcon::Error);
        ErrorLog(0, kCorrupt, path + ": unknown record size; the file was left as it was");
        return false;
    }
    // After this, image_.size() marks the offset where appendHistoryRecords writes next.
    keepWholeRecords(bytes, kHistoryRecordSize, path);
    return true;
}

// Leaves modified_ as it is.
void PatientSession::closeHeld() {
    historyFile_.close();
    openCode_.clear();
    image_.clear();
}

void PatientSession::openPatient(const std::string& code) {
    if (historyFile_.isOpen()) {
        // The held file is closed before a backup is offered for it.
        closeHeld();
        // A backup clears the current patient; opening another one now would undo that.
        if (offerBackupOnClose(*this) && !code.empty()) return;
    }
    // The slots are emptied for every open, including a deselect with an empty code.
    prescriptions_.clearAllSlots();
    if (code.empty()) {
        // An empty code only deselects: slot 0 becomes current and the prescription display is
        // told.
        prescriptions_.setCurrentSlotIndex(0);
        hooks_.notifyPrescriptionDisplay();
        return;
    }
    // A patient without a usable history is not selected: prescribing and logging need it.
    if (!codeIsValid(code)) {
        ErrorLog(0, kCorrupt, "Patient code '" + code + "' is not a valid file name");
        showMessage("Patient code contains invalid characters.", code, MessageIcon::Error);
        clearCurrentPatient(true);
        return;
    }
    const std::string path = historyPath(code);
    FileError e;
    if (!openExclusive(historyFile_, path, SharedFile::Disposition::OpenExisting, e)) {
        // Any failure other than not-found is reported as the file being held by another user.
        if (e.kind != FileErrorKind::NotFound) {
            clearCurrentPatient(true);
            char text[400];
            std::snprintf(text, sizeof text, "Patient file %s is currently open by another user.",
                          path.c_str());
            showMessage(text, "File Access Error", MessageIcon::Error);
            ErrorLog(e.osCode, path, "");
            return;
        }
        // A missing file is created. createHistory leaves historyFile_ open, so loadHistory reads
        // the new file.
        if (!createHistory(code, path)) {
            clearCurrentPatient(true);
            return;
        }
    }
    if (!loadHistory(code)) {
        // On a failed load the file is closed and the image emptied, so no patient is left half
        // open.
        historyFile_.close();
        image_.clear();
        clearCurrentPatient(true);
        return;
    }
    // openCode_ is set only after a successful load, before rebuildSlots fills the slots from this
    // session.
    openCode_ = code;
    rebuildSlots(*this, prescriptions_);
}

HistoryLook PatientSession::openHistoryForLooking(const std::string& code) {
    // An invalid code gets an empty path; the overload then returns Missing before the path is
    // used.
    return openHistoryForLooking(code, codeIsValid(code) ? historyPath(code) : std::string());
}

HistoryLook PatientSession::openHistoryForLooking(const std::string& code, const std::string& path) {
    HistoryLook look;
    // A look drops any held file through closeHeld without offering the backup that
    // closePatientFile offers.
    if (historyFile_.isOpen()) closeHeld();
    if (!codeIsValid(code)) {
        look.status = HistoryLook::Missing;
        return look;
    }
    // Other stations may read it meanwhile, none may write it or hold it selected: a look never
    // writes, and every writer of a history holds it alone (selection, conversion, deletion,
    // repair), so the look's read access keeps them all out. Sharing writes as well spares one
    // more share-mode lock: a look then holds one lock and asks after one.
    const FileError e = historyFile_.open(path, SharedFile::Read, SharedFile::ShareReadWrite,
                                          SharedFile::Disposition::OpenExisting);
    if (e) {
        // Not found maps to Missing, a sharing violation to Held, and any other error to
        // Unreadable.
        look.status = e.kind == FileErrorKind::NotFound           ? HistoryLook::Missing
                      : e.kind == FileErrorKind::SharingViolation ? HistoryLook::Held
                                                                  : HistoryLook::Unreadable;
        return look;
    }
    // A failed read closes the file and returns the look with the status HistoryLook starts with.
    if (!readJustOpened(image_)) {
        closeHeld();
        return look;
    }
    look.fileSize = static_cast<std::int64_t>(image_.size());
    // A file shorter than the header is shown as an empty history. Only the image is given a
    // header; the file is not written.
    if (image_.size() < kHistoryHeaderSize) {
        image_.assign({kHistoryVersion, kHistoryRecordSize, 0, 0});
    } else {
        look.recordSize = image_[1];
        const std::size_t size =
            look.recordSize == kOldHistoryRecordSize ? kOldHistoryRecordSize : kHistoryRecordSize;
        if (look.recordSize != kOldHistoryRecordSize && look.recordSize != kHistoryRecordSize) {
            closeHeld();
            look.status = HistoryLook::UnknownFormat;
            return look;
        }
        // A partial trailing record is cut from the image only. With 56-byte records and a body of
        // 120 bytes, 2 records are kept and 8 bytes dropped.
        image_.resize(kHistoryHeaderSize + (image_.size() - kHistoryHeaderSize) / size * size);
        // Old records are converted in memory, and the file keeps its 56-byte records.
        if (size == kOldHistoryRecordSize) image_ = convertedImage(image_);
    }
    // Unlike openPatient, a look sets openCode_ but does not rebuild the slots.
    openCode_ = code;
    look.status = HistoryLook::Opened;
    return look;
}

void PatientSession::closePatientFile() {
    // With no held file there is nothing to close, and no backup is offered.
    if (!historyFile_.isOpen()) return;
    closeHeld();
    offerBackupOnClose(*this);
}

// Returns the file's bytes as read now, not image_. The result is empty when no file is held or
// the read fails.
std::string PatientSession::openHistoryFileBytes() {
    HistoryImage bytes;
    if (!historyFile_.isOpen() || !readHeld(bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

bool PatientSession::appendHistoryRecords(const HistoryRecord* records, std::size_t count,
                                          const char* failureText) {
    // Zero records count as a failure, the same as having no file open.
    if (!historyFile_.isOpen() || count == 0) return false;
    std::vector<unsigned char> bytes(count * kHistoryRecordSize);
    for (std::size_t i = 0; i < count; ++i)
        encodeHistoryRecord(records[i], bytes.data() + i * kHistoryRecordSize);
    // Records go at the image's end, which is over any partial record dropped at load.
    const auto end = static_cast<std::int64_t>(image_.size());
    bool written = writeAt(end, bytes.data(), bytes.size());
    if (!written) {
        char text[300];
        // `failureText` is a printf format that receives the patient code.
        std::snprintf(text, sizeof text, failureText, openCode_.c_str());
        ErrorLog(0, "PatientFile", text);
        // After a failed write the partly written bytes are cut off, the file is reopened
        // exclusively, and the write is retried once at the same offset.
        historyFile_.truncate(end);
        const std::string path = historyPath(openCode_);
        FileError e;
        historyFile_.close();
        if (!openExclusive(historyFile_, path, SharedFile::Disposition::OpenExisting, e)) {
            ErrorLog(e.osCode, path, "");
            // When the reopen fails, historyFile_ stays closed.
            return false;
        }
        written = writeAt(end, bytes.data(), bytes.size());
        if (!written) {
            ErrorLog(historyFile_.lastOsError(), path, "");
            historyFile_.truncate(end);
            return false;
        }
    }
    // The image grows only after the file write has succeeded.
    image_.insert(image_.end(), bytes.begin(), bytes.end());
    modified_ = true;
    return true;
}

bool PatientSession::rewriteHistoryRecord(std::size_t index, const HistoryRecord& record) {
    // Only an existing record can be rewritten, and the index is 0-based.
    if (!historyFile_.isOpen() || index >= historyRecordCount()) return false;
    unsigned char* at = image_.data() + kHistoryHeaderSize + index * kHistoryRecordSize;
    unsigned char bytes[kHistoryRecordSize];
    encodeHistoryRecord(record, bytes);
    // Byte 0 of image_ matches file offset 0, so the pointer difference is the record's file
    // offset: header + index*70.
    if (!writeAt(static_cast<std::int64_t>(at - image_.data()), bytes, sizeof bytes)) {
        ErrorLog(historyFile_.lastOsError(), historyPath(openCode_), "");
        return false;
    }
    // The image changes only after the file write has succeeded.
    std::copy(bytes, bytes + sizeof bytes, at);
    modified_ = true;
    return true;
}

std::size_t PatientSession::historyRecordCount() const {
    // An image shorter than the header has no records, and trailing bytes short of a record are
    // not counted.
    return image_.size() < kHistoryHeaderSize ? 0 : (image_.size() - kHistoryHeaderSize) / kHistoryRecordSize;
}

HistoryRecord PatientSession::historyRecordAt(std::size_t index) const {
    // An out-of-range index yields a default HistoryRecord.
    if (index >= historyRecordCount()) return {};
    return decodeHistoryRecord(image_.data() + kHistoryHeaderSize + index * kHistoryRecordSize);
}

const unsigned char* PatientSession::historyRecordBytes() const {
    // Null when there are no records.
    return historyRecordCount() ? image_.data() + kHistoryHeaderSize : nullptr;
}

bool PatientSession::recordIndexForOffset(std::int64_t offset, std::size_t& index) const {
    if (offset < static_cast<std::int64_t>(kHistoryHeaderSize)) return false;
    const auto rel = static_cast<std::size_t>(offset) - kHistoryHeaderSize;
    // The offset must fall exactly on the start of an existing record. With 70-byte records,
    // header+140 is index 2, while header+141 is refused.
    if (rel % kHistoryRecordSize != 0 || rel / kHistoryRecordSize >= historyRecordCount()) return false;
    index = rel / kHistoryRecordSize;
    return true;
}

} // namespace kelvora
