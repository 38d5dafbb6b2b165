/*
 * Checks a practice's files and gathers what it finds in a CheckReport. Each finding carries its
 * file, a byte offset (-1 for the file as a whole), what is wrong, what the program will do about
 * it, and a kind and code where they apply. checkPractice runs the settings, index and patient
 * files, catalogues, head files and download list checks, then the leftovers check. checkPatients
 * hands the history folder's listing on, so checkLeftovers need not list that folder again. Every
 * file opened successfully adds one to filesRead.
 */
#include "admin/practice_check.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>

#include "admin/admin_texts.h"
#include "admin/ascending_lookup.h"
#include "admin/first_seen.h"
#include "admin/leftovers.h"
#include "delivery/download_file.h"
#include "patients/history_list.h"
#include "patients/patient_factors.h"
#include "patients/patient_files.h"
#include "patients/patient_index.h"
#include "patients/patient_session.h"
#include "patients/treatment_slots.h"
#include "platform/folder_files.h"
#include "platform/paths.h"
#include "platform/shared_file.h"
#include "prescription/heads.h"
#include "shell/app_ini.h"

namespace kelvora::admin {
namespace {

namespace fs = std::filesystem;

// Findings default to the Damage kind and to no patient code.
void add(CheckReport& report, std::string file, std::int64_t offset, std::string what, std::string action,
         Finding::Kind kind = Finding::Kind::Damage, std::string code = {}) {
    report.findings.push_back(
        {kind, std::move(file), offset, std::move(what), std::move(action), std::move(code)});
}

// Names of the regular files in `folder` ("" is the working folder), sorted.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names = regularFilesIn(folder);
    std::sort(names.begin(), names.end());
    return names;
}

// An entry's text fields as decodeIndexEntry reads them: the name in its first 51 bytes, the code
// in the 9 after; each ends at its first NUL or one byte before the field's end.
constexpr std::size_t kNameField = 50;
// fieldText reads at most this many bytes of the code field, starting one byte after the name's
// 50.
constexpr std::size_t kCodeField = 8;

std::string_view fieldText(const char* field, std::size_t most) {
    // Without a NUL, the text takes all `most` bytes.
    const void* end = std::memchr(field, '\0', most);
    return {field, end ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : most};
}

// The index as the program's readers open it. Returns the codes of its entries, sorted, each once.
std::vector<std::string> checkIndex(CheckReport& report) {
    std::vector<std::string> codes;
    const std::string path = indexPath();
    std::string bytes;
    FileError error;
    // A missing index adds no finding and returns no codes, so every history in the folder then
    // counts as having no entry.
    if (!readWholeFile(path, bytes, &error)) {
        if (error.kind != FileErrorKind::NotFound)
            add(report, path, -1, format(kUnreadable, path.c_str()), text(kIndexUnreadableAction));
        return codes;
    }
    ++report.filesRead;
    // With a short header no entry is read, and the code list is empty.
    if (bytes.size() < kIndexHeaderSize) {
        add(report, path, 0, format(kShortHeader, static_cast<int>(bytes.size())),
            text(kIndexHeaderRewritten));
        return codes;
    }
    // A different record size is reported, but the entries are still cut at kIndexEntrySize.
    if (static_cast<unsigned char>(bytes[1]) != kIndexEntrySize) {
        add(report, path, 1, format(kIndexRecordSize, static_cast<unsigned char>(bytes[1])),
            text(kIndexVersionError));
    }
    // With header H and entry size E, a file of H + 2E + 5 bytes holds 2 entries and a torn tail
    // of 5 bytes.
    const std::size_t entries = (bytes.size() - kIndexHeaderSize) / kIndexEntrySize;
    const std::size_t torn = (bytes.size() - kIndexHeaderSize) % kIndexEntrySize;
    // Keys are views into `bytes`: a practice of 100,000 patients builds no string per entry.
    FirstSeen names(entries);
    FirstSeen seen(entries);
    // Sorted as views, then copied: cheaper than sorting the strings.
    std::vector<std::string_view> firstCodes;
    firstCodes.reserve(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const auto at = static_cast<std::int64_t>(kIndexHeaderSize + i * kIndexEntrySize);
        const char* entry = bytes.data() + at;
        const std::string_view codeView = fieldText(entry + kNameField + 1, kCodeField);
        std::string code(codeView);
        // An invalid code is skipped entirely: it is not checked for duplicates, its name is not
        // checked, and it is not returned.
        if (!codeIsValid(code)) {
            add(report, path, at, format(kInvalidCode, code.c_str()), text(kCannotSelect));
            continue;
        }
        // A duplicate is reported with the offset of its first entry, and only the first
        // occurrence joins the codes, so the codes come out unique.
        if (const std::int64_t first = seen.firstOrAdd(codeView, at); first >= 0) {
            add(report, path, at, format(kDuplicateCode, code.c_str(), static_cast<long long>(first)),
                text(kFirstFound));
        } else {
            firstCodes.push_back(codeView);
        }
        const std::string_view name = fieldText(entry, kNameField);
        // Names are checked even for entries whose code is a duplicate; a repeated name does not
        // affect the codes.
        if (names.firstOrAdd(name, at) >= 0)
            add(report, path, at, format(kDuplicateName, std::string(name).c_str()), text(kFirstFound));
    }
    std::sort(firstCodes.begin(), firstCodes.end());
    // The views point into `bytes`, which ends with this function, so they are copied into strings
    // here.
    codes.assign(firstCodes.begin(), firstCodes.end());
    if (torn) {
        // The torn tail starts right after the last whole entry.
        add(report, path, static_cast<std::int64_t>(kIndexHeaderSize + entries * kIndexEntrySize),
            format(kTornEntry, static_cast<int>(torn)), text(kTornEntryOverwritten));
    }
    return codes;
}

// Every comment a history record refers to must lie inside the comment file.
void checkCommentReferences(const PatientSession& session, CheckReport& report, const std::string& history,
                            const std::string& comments, std::int64_t commentSize) {
    const std::size_t n = session.historyRecordCount();
    const unsigned char* raw = session.historyRecordBytes();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* r = raw + i * kHistoryRecordSize;
        const RecordKey key = recordKey(r);
        // Only these record types carry a comment reference, and only when byte 10 of the record
        // holds 1.
        const bool carries = key.recordType == NewPatientRecord || key.recordType == UnitCommentRecord ||
                             (key.recordType == ApplicationRecord && key.section == 0);
        if (!carries || r[10] != 1) continue;
        const HistoryRecord record = session.historyRecordAt(i);
        const CommentReference ref = commentReference(record.payload);
        // The offset is widened before the sum. With a file of 100 bytes, offset 90 and length 10
        // pass, while length 11 is reported.
        if (static_cast<std::int64_t>(ref.offset) + ref.length <= commentSize) continue;
        // The finding points at the start of the record within the history file.
        add(report, history, static_cast<std::int64_t>(kHistoryHeaderSize + i * kHistoryRecordSize),
            format(kCommentBeyondFile, comments.c_str(), ref.offset, ref.length), text(kCommentNotShown));
    }
}

// The size of a patient's comment file (0 when there is none); -1 when a station holds it.
std::int64_t commentFileSize(CheckReport& report, const std::string& code, const std::string& path,
                             bool present) {
    // `present` comes from the folder listing. A file gone by the time it is opened counts as size
    // 0.
    if (!present) return 0;
    SharedFile file;
    const FileError e =
        file.open(path, SharedFile::Read, SharedFile::ShareReadWrite, SharedFile::Disposition::OpenExisting);
    if (e) {
        if (e.kind == FileErrorKind::NotFound) return 0;
        if (e.kind == FileErrorKind::SharingViolation) {
            add(report, path, -1, text(kHeldByStation), text(kCheckedWhenFree), Finding::Kind::Held, code);
            // -1 tells the caller to skip the reference check for a file that a station holds.
            return -1;
        }
        // An unreadable file counts as size 0, so its references are then checked against an empty
        // file.
        add(report, path, -1, format(kUnreadable, path.c_str()), text(kCommentNotShown));
        return 0;
    }
    ++report.filesRead;
    return file.size();
}

bool isApplication(HistoryLineKind kind) {
    return kind == HistoryLineKind::ApplicationTimed || kind == HistoryLineKind::ApplicationBare ||
           kind == HistoryLineKind::ApplicationOld;
}

// What the check of every patient shares; the paths and lines are rooms that serve each patient
// in turn.
struct PatientCheck {
    // Reused for every patient, so the paths and lines do not allocate anew each time; the index
    // path is computed once.
    PatientFileNames names;
    std::string index = indexPath();
    std::string history;
    std::string comment;
    std::vector<HistoryLine> lines;
};

void checkHistory(PatientSession& session, CheckReport& report, PatientCheck& patients,
                  const std::string& code, bool hasComments) {
    // Fills patients.history in place.
    patients.names.history(code, patients.history);
    const std::string& path = patients.history;
    const HistoryLook look = session.openHistoryForLooking(code, path);
    // Every status other than Opened ends the patient's check with a single finding. UnknownFormat
    // still counts as a file read.
    switch (look.status) {
    case HistoryLook::Missing:
        add(report, patients.index, -1, format(kEntryWithoutHistory, code.c_str()), text(kHistoryCreated));
        return;
    case HistoryLook::Held:
        add(report, path, -1, text(kHeldByStation), text(kCheckedWhenFree), Finding::Kind::Held, code);
        return;
    case HistoryLook::Unreadable:
        add(report, path, -1, format(kUnreadable, path.c_str()), text(kHistoryNotSelected));
        return;
    case HistoryLook::UnknownFormat:
        ++report.filesRead;
        add(report, path, 1, format(kHistoryRecordSizeUnknown, look.recordSize), text(kHistoryNotSelected));
        return;
    case HistoryLook::Opened:
        break;
    }
    ++report.filesRead;
    // A negative record size stands for a short header. Otherwise, with records of 70 bytes and a
    // body of 150, 10 torn bytes are reported at fileSize - 10.
    if (look.recordSize < 0) {
        add(report, path, 0, format(kShortHeader, static_cast<int>(look.fileSize)),
            text(kHistoryHeaderRewritten));
    } else {
        const std::int64_t size = look.recordSize;
        const std::int64_t body = look.fileSize - static_cast<std::int64_t>(kHistoryHeaderSize);
        if (body % size) {
            add(report, path, look.fileSize - body % size,
                format(kTornRecord, static_cast<int>(body % size), static_cast<int>(size)),
                text(kTornRecordOverwritten));
        }
    }
    // Offsets below are those of the 70-byte form; an older history is converted when selected.
    scanHistory(session, patients.lines);
    for (const HistoryLine& line : patients.lines) {
        if (line.kind == HistoryLineKind::BrokenPrescription) {
            add(report, path, lineOffset(line),
                format(kBrokenPrescription, static_cast<unsigned>(line.records)), text(kListedCorrupted));
        } else if (line.kind == HistoryLineKind::Unknown) {
            add(report, path, lineOffset(line),
                format(kUnknownRecordType, session.historyRecordAt(line.record).recordType),
                text(kListedUnknown));
        } else if (isApplication(line.kind)) {
            const HistoryRecord r = session.historyRecordAt(line.record);
            std::size_t governing = 0;
            if (!findGoverningPrescription(session, line.record, r.slot, governing))
                add(report, path, lineOffset(line),
                    format(kApplicationWithoutPrescription, r.number, r.count, 'A' + r.slot),
                    text(kPrescriptionNotFound));
        }
    }
    patients.names.comment(code, patients.comment);
    const std::string& commentFile = patients.comment;
    const std::int64_t comments = commentFileSize(report, code, commentFile, hasComments);
    // A held comment file (-1) skips the reference check.
    if (comments >= 0) checkCommentReferences(session, report, path, commentFile, comments);
    // Closed before the next patient's history is opened in the same session.
    session.closePatientFile();
}

// A folder's regular files, listed once for the checks that look at them.
struct FolderListing {
    std::string folder;
    std::vector<std::string> names;
};

// `folder` without the separators at its end, which name the same folder.
std::string withoutTrailingSeparators(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// The patient files with an index entry, then those without one. Returns the history folder's
// listing.
FolderListing checkPatients(CheckReport& report) {
    const std::vector<std::string> codes = checkIndex(report);
    // The folder goes through the same trimming that checkLeftovers applies, so the two can
    // compare the strings.
    FolderListing listing{withoutTrailingSeparators(nativePath(historyFolder())), {}};
    listing.names = filesIn(listing.folder);
    const std::vector<std::string>& names = listing.names;
    // The codes with a comment file, sorted as the codes are (the listing's own order may differ:
    // "A-1.cmt" comes before "A.cmt"), walked beside them.
    std::vector<std::string_view> commented;
    for (const auto& n : names)
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".cmt") == 0)
            commented.emplace_back(n.data(), n.size() - 4);
    std::sort(commented.begin(), commented.end());
    AscendingLookup hasComments(commented);
    PatientCheck patients;
    Heads heads;
    PatientSession session(heads);
    // The codes are sorted, so hasComments is queried in ascending order.
    for (const auto& code : codes) checkHistory(session, report, patients, code, hasComments.has(code));

    const Orphans orphans = findOrphans(names, codes);
    for (const auto& code : orphans.histories) {
        const std::string path = historyPath(code);
        SharedFile probe;
        // ShareNone makes an open copy fail with a sharing violation, and such a file is reported
        // as held, not as an orphan.
        const FileError e =
            probe.open(path, SharedFile::Read, SharedFile::ShareNone, SharedFile::Disposition::OpenExisting);
        if (e.kind == FileErrorKind::SharingViolation) {
            add(report, path, -1, text(kHeldByStation), text(kCheckedWhenFree), Finding::Kind::Held, code);
            continue;
        }
        probe.close();
        add(report, path, -1, text(kHistoryWithoutEntry), text(kNoPatientLeadsThere),
            Finding::Kind::OrphanHistory, code);
    }
    for (const auto& code : orphans.comments) {
        add(report, commentPath(code), -1, text(kCommentWithoutHistory), text(kNeverRead),
            Finding::Kind::OrphanComment, code);
    }
    for (const auto& code : orphans.interrupted) {
        // The history's path is used when a ".hst" file is listed, the comment file's otherwise.
        // Each lookup is a linear search of the listing.
        const std::string path = names.end() != std::find(names.begin(), names.end(), code + ".hst")
                                     ? historyPath(code)
                                     : commentPath(code);
        add(report, path, -1, text(kInterruptedDeletion), text(kFinishedAtStart),
            Finding::Kind::InterruptedDeletion, code);
    }
    return listing;
}

// `patients` is the history folder's listing: a large practice is not listed twice.
void checkLeftovers(CheckReport& report, const FolderListing& patients) {
    // The working folder, the history folder, the automatic backup folder and the settings file's
    // folder. The set drops names that are identical; `seen` then drops names that lead to the
    // same folder, such as "" and ".".
    std::set<std::string> folders = {"", nativePath(historyFolder()),
                                     nativePath(readIni(ini::AutoBackupFolder)), folderOf(IniPath())};
    std::set<std::string> seen;
    for (const std::string& named : folders) {
        const std::string folder = withoutTrailingSeparators(named);
        std::error_code ec;
        const std::string key = fs::weakly_canonical(folder.empty() ? "." : folder, ec).string();
        if (!seen.insert(key).second) continue;
        std::vector<std::string> listed;
        // The history folder reuses the listing passed in rather than being read again.
        if (folder != patients.folder) listed = filesIn(folder);
        for (const auto& name : folder == patients.folder ? patients.names : listed) {
            if (isLeftoverTemporaryIn(folder, name))
                add(report, pathInFolder(folder, name), -1, text(kLeftoverTemporary), text(kNeverRead),
                    Finding::Kind::Leftover);
        }
    }
}

void checkDownloadList(CheckReport& report) {
    DownloadFileContent content;
    // Without a download list there is nothing to check and no finding.
    if (!fs::exists(kDownloadFileName)) return;
    if (!readDownloadFile(kDownloadFileName, content)) {
        add(report, kDownloadFileName, -1, format(kUnreadable, kDownloadFileName), text(kDownloadWholeOnly));
        return;
    }
    ++report.filesRead;
    if (!content.whole) {
        // The offset just after the entries read, counted from 4.
        const auto end = static_cast<std::int64_t>(4 + content.entries.size() * kDownloadEntrySize);
        add(report, kDownloadFileName, end,
            format(kDownloadCountBeyond, static_cast<unsigned>(content.count),
                   static_cast<unsigned>(content.entries.size())),
            text(kDownloadWholeOnly));
    }
}

void checkSettings(CheckReport& report) {
    const std::string path = IniPath();
    std::string bytes;
    // A settings file that cannot be read is also passed over without a finding.
    if (!readWholeFile(path, bytes)) return; // no settings: every default holds
    ++report.filesRead;
    const std::string history = readIni(ini::HistoryFolder);
    // An empty history folder gives no finding; any other value must end in '\\' or '/'.
    if (!history.empty() && history.back() != '\\' && history.back() != '/') {
        add(report, path, -1, format(kHistoryFolderSeparator, history.c_str()), text(kNamesWithoutSeparator));
    }
    const std::string backups = readIni(ini::BackupsEnabled);
    // Only the exact values "none", "prompt" and "auto" are accepted.
    if (backups != "none" && backups != "prompt" && backups != "auto") {
        add(report, path, -1, format(kBackupScheduleUnknown, backups.c_str()), text(kBehavesAsNone));
    }
}

} // namespace

CheckReport checkPractice() {
    CheckReport report;
    checkSettings(report);
    // Must run before checkLeftovers, which takes its listing.
    const FolderListing patients = checkPatients(report);
    checkCatalogues(report);
    checkHeadFiles(report);
    checkDownloadList(report);
    checkLeftovers(report, patients);
    return report;
}

// Only the catalogue check, reported in the same form as a full check.
CheckReport lintCatalogues() {
    CheckReport report;
    checkCatalogues(report);
    return report;
}

} // namespace kelvora::admin
