#include "patients/patient_index.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "patients/history_file.h"
#include "patients/patient_deletion.h"
#include "patients/patient_factors.h"
#include "patients/patient_files.h"
#include "patients/patient_session.h"
#include "platform/file_error.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/shared_file.h"
#include "platform/temporary_files.h"
#include "shell/app_ini.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

constexpr int kIndexFileName = 66;
constexpr int kVersionErrorCaption = 12;
constexpr int kIndexInUse = 278;
constexpr int kEntryNotFound = 279;
constexpr const char* kLogLabel = "Patient Index File";
// Reserved bits of `details` that a rewrite keeps from the stored entry.
constexpr std::uint32_t kReservedDetails = (3u << 14) | (1u << 31);
// Entries are read in blocks; a multiple of the entry size keeps them whole.
constexpr std::size_t kBlockEntries = 1024;

constexpr std::size_t kNameOffset = 0;
constexpr std::size_t kNameRoom = 50;
constexpr std::size_t kCodeOffset = 51;
constexpr std::size_t kCodeRoom = 8;

// Compares one NUL-terminated field of raw entries (at most `room` characters before its
// terminator) with a key, in place: scans touch every entry, so the key is checked once here.
class FieldMatch {
public:
    FieldMatch(std::size_t offset, std::size_t room, const std::string& key)
        : offset_(offset), key_(key),
          usable_(key.size() <= room && std::memchr(key.data(), '\0', key.size()) == nullptr) {}
    bool operator()(const unsigned char* raw) const {
        const unsigned char* field = raw + offset_;
        if (!usable_ || field[0] != static_cast<unsigned char>(key_.c_str()[0])) return false;
        return std::memcmp(field, key_.data(), key_.size()) == 0 && field[key_.size()] == 0;
    }

private:
    std::size_t offset_;
    const std::string& key_;
    bool usable_;
};

FieldMatch nameMatch(const std::string& key) {
    return FieldMatch(kNameOffset, kNameRoom, key);
}
FieldMatch codeMatch(const std::string& key) {
    return FieldMatch(kCodeOffset, kCodeRoom, key);
}
FieldMatch keyMatch(const std::string& key, bool byCode) {
    return byCode ? codeMatch(key) : nameMatch(key);
}

// Walks the entries from offset 4 until `match` answers true. Returns the entry's number, or -1;
// the file position is then just after the matched entry.
template <typename Match> long scanEntries(SharedFile& file, Match match) {
    if (!file.seek(kIndexHeaderSize)) return -1;
    std::unique_ptr<unsigned char[]> block(new unsigned char[kBlockEntries * kIndexEntrySize]);
    long first = 0;
    for (;;) {
        const long got = file.read(block.get(), kBlockEntries * kIndexEntrySize);
        if (got < 0) {
            ErrorLog(file.lastOsError(), kLogLabel, "");
            return -1;
        }
        const long whole = got / static_cast<long>(kIndexEntrySize);
        for (long i = 0; i < whole; ++i) {
            if (match(block.get() + i * kIndexEntrySize)) {
                file.seek(static_cast<std::int64_t>(kIndexHeaderSize + (first + i + 1) * kIndexEntrySize));
                return first + i;
            }
        }
        if (got % static_cast<long>(kIndexEntrySize) != 0) {
            ErrorLog(0, kLogLabel, "patients.kvd ends with an incomplete entry; it is ignored");
        }
        if (got < static_cast<long>(kBlockEntries * kIndexEntrySize)) return -1;
        first += whole;
    }
}

// Reads every whole entry; false on a read error.
bool readAllEntries(SharedFile& file, std::vector<unsigned char>& out) {
    out.clear();
    const std::int64_t size = file.size();
    if (size < 0 || !file.seek(kIndexHeaderSize)) return false;
    if (size > static_cast<std::int64_t>(kIndexHeaderSize))
        out.resize(static_cast<std::size_t>(size) - kIndexHeaderSize);
    const long got = out.empty() ? 0 : file.read(out.data(), out.size());
    if (got < 0) return false;
    out.resize(static_cast<std::size_t>(got) / kIndexEntrySize * kIndexEntrySize);
    if (static_cast<std::size_t>(got) % kIndexEntrySize != 0) {
        ErrorLog(0, kLogLabel, "patients.kvd ends with an incomplete entry; it is ignored");
    }
    return true;
}

void showNotFound() {
    showMessage(LoadString(kEntryNotFound), "Not Found", MessageIcon::Warning);
}

bool writeHeader(SharedFile& file) {
    const unsigned char header[kIndexHeaderSize] = {kIndexVersion, kIndexEntrySize, 0, 0};
    return file.seek(0) && file.writeAll(header, sizeof header);
}

} // namespace

// The new index is written whole beside the old one and renamed over it, so that a crash at any
// moment leaves one or the other. The new file is held with the writer's modes before it takes
// the old one's name, and the old one stays held until then: another writer waits throughout.
// Windows replaces a held file only on file systems with POSIX rename semantics (NTFS); elsewhere
// the deletion is refused, never done with the old index let go. The deletion mark of `markedCode`
// (none when empty) must be durable before the rename: its folder's flush runs while the new file
// is written and flushed, and both are waited for before the rename.
bool PatientSession::replaceIndex(const std::string& indexName, const unsigned char* image,
                                  const std::vector<ByteRun>& runs, const std::string& markedCode) {
    std::optional<MarkFlush> markFlush;
    if (!markedCode.empty()) markFlush.emplace(markedCode);
    const std::string path = finalLinkTarget(indexName); // a linked index stays a link
    const std::string next = temporaryNameFor(path);
    SharedFile file;
    const FileError e =
        file.open(next, SharedFile::ReadWrite, SharedFile::ShareRead, SharedFile::Disposition::CreateAlways);
    if (e) {
        ErrorLog(e.osCode, "Write patient.kvd", next);
        return false;
    }
    file.takeOverAttributesOf(path);
    // Written from the buffer as read, the deleted entries stepped over; flushed once, with the last.
    bool written = true;
    for (std::size_t r = 0; written && r < runs.size(); ++r)
        written =
            file.writeAll(image + runs[r].offset, runs[r].length,
                          r + 1 == runs.size() ? SharedFile::Flush::Now : SharedFile::Flush::WithNextWrite);
    if (!written) {
        ErrorLog(file.lastOsError(), "Write patient.kvd", next);
        file.close();
        std::remove(next.c_str());
        return false;
    }
    if (markFlush && !markFlush->done()) {
        file.close();
        std::remove(next.c_str());
        return false;
    }
    if (const int error = file.renameOver(path)) {
        ErrorLog(error, "Write patient.kvd", path);
        file.close();
        std::remove(next.c_str());
        return false;
    }
    // The old index goes before the folder is flushed, so that one flush covers both.
    indexFile_.close();
    if (!syncFolderOf(path)) ErrorLog(errno, "Write patient.kvd", path);
    return true;
}

std::string historyFolder(std::size_t maxLen) {
    std::string folder = readIni(ini::HistoryFolder);
    if (folder.size() > maxLen) folder.resize(maxLen);
    return folder;
}

std::string indexPath() {
    return nativePath(historyFolder() + LoadString(kIndexFileName));
}

void PatientSession::openIndexForReading() {
    indexFile_.close();
    const std::string path = indexPath();
    const FileError e = indexFile_.open(path, SharedFile::Read, SharedFile::ShareReadWrite,
                                        SharedFile::Disposition::OpenExisting);
    if (!e) return;
    ErrorLog(e.osCode, "PatientIndex", path);
    const char* caption = "Error: Patient Index File";
    if (e.kind == FileErrorKind::AccessDenied)
        showMessage(LoadString(kIndexInUse), caption, MessageIcon::Error);
    showMessage(systemErrorText(e.osCode) + " " + path, caption, MessageIcon::Error);
}

bool PatientSession::openIndexForWriting() {
    indexFile_.close();
    const std::string path = indexPath();
    const FileError e = indexFile_.open(path, SharedFile::ReadWrite, SharedFile::ShareRead,
                                        SharedFile::Disposition::OpenExisting);
    if (!e) return true;
    if (e.kind != FileErrorKind::NotFound) {
        ErrorLog(e.osCode, kLogLabel, path);
        return false;
    }
    // A new practice, or a history folder just named in the configuration, has no folder yet.
    FileError c;
    if (const int made = makeFolders(folderOf(path)))
        c = classifyErrno(made);
    else
        c = indexFile_.open(path, SharedFile::ReadWrite, SharedFile::ShareRead,
                            SharedFile::Disposition::CreateNew);
    if (c) {
        showMessage(systemErrorText(c.osCode) + " " + path, kLogLabel, MessageIcon::Error);
        ErrorLog(c.osCode, kLogLabel, path);
        return false;
    }
    if (!writeHeader(indexFile_)) {
        const int os = indexFile_.lastOsError();
        ErrorLog(os, kLogLabel, path);
        showMessage(systemErrorText(os) + " " + path, kLogLabel, MessageIcon::Error);
        indexFile_.close();
        return false;
    }
    // Said once the file is really there.
    char text[400];
    std::snprintf(text, sizeof text, "Patient Index: %s not found.  New patient index file created",
                  path.c_str());
    showMessage(text, "WARNING: Patient Index File", MessageIcon::Warning);
    return true;
}

void PatientSession::closeIndex() {
    indexFile_.close();
}

bool PatientSession::indexIsOpen() const {
    return indexFile_.isOpen();
}

bool PatientSession::indexAvailable() {
    // No index yet is the normal state of a new installation, asked about at start-up and after
    // every treatment: no message for it.
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::status(indexPath(), error)) &&
        error == std::errc::no_such_file_or_directory)
        return false;
    openIndexForReading();
    if (!indexFile_.isOpen()) return false;
    unsigned char header[kIndexHeaderSize] = {};
    const long got = indexFile_.seek(0) ? indexFile_.read(header, sizeof header) : -1;
    if (got != static_cast<long>(kIndexHeaderSize) || header[1] != kIndexEntrySize) {
        char text[120];
        std::snprintf(text, sizeof text, "Patient file is version %d instead of %d\nrecord size differs!",
                      static_cast<int>(static_cast<signed char>(header[0])), static_cast<int>(kIndexVersion));
        showMessage(text, LoadString(kVersionErrorCaption), MessageIcon::Error);
    }
    closeIndex();
    return true;
}

bool PatientSession::findEntry(const std::string& key, bool byCode) {
    if (!indexFile_.isOpen()) return false;
    const long found = scanEntries(indexFile_, keyMatch(key, byCode));
    if (found >= 0) return true;
    showNotFound();
    return false;
}

PatientIndexEntry PatientSession::fetchEntry(bool byCode, const std::string& key) {
    PatientIndexEntry result = current_;
    if (!indexFile_.isOpen()) return result;
    const FieldMatch match = keyMatch(key, byCode);
    const long found = scanEntries(indexFile_, [&](const unsigned char* raw) {
        if (!match(raw)) return false;
        result = decodeIndexEntry(raw);
        return true;
    });
    if (found < 0) showNotFound();
    return result;
}

int PatientSession::checkUnique(const std::string& name, const std::string& code) {
    int answer = 0;
    if (!indexFile_.isOpen()) return 0;
    const FieldMatch sameName = nameMatch(name);
    const FieldMatch sameCode = codeMatch(code);
    scanEntries(indexFile_, [&](const unsigned char* raw) {
        if (sameName(raw))
            answer = 2;
        else if (sameCode(raw))
            answer = 1;
        return answer != 0;
    });
    return answer;
}

bool PatientSession::nameTakenByAnother(const std::string& name, const std::string& code) {
    if (!indexFile_.isOpen()) return false;
    const FieldMatch sameName = nameMatch(name);
    const FieldMatch sameCode = codeMatch(code);
    return scanEntries(indexFile_,
                       [&](const unsigned char* raw) { return sameName(raw) && !sameCode(raw); }) >= 0;
}

bool PatientSession::rewriteEntry(const std::string& code) {
    if (!indexFile_.isOpen()) return false;
    std::uint32_t storedDetails = 0;
    const FieldMatch match = codeMatch(code);
    const long found = scanEntries(indexFile_, [&](const unsigned char* raw) {
        if (!match(raw)) return false;
        storedDetails = decodeIndexEntry(raw).details;
        return true;
    });
    if (found < 0) {
        showNotFound();
        return false;
    }
    PatientIndexEntry entry = current_;
    entry.details = (entry.details & ~kReservedDetails) | (storedDetails & kReservedDetails);
    unsigned char raw[kIndexEntrySize];
    encodeIndexEntry(entry, raw);
    if (!indexFile_.seek(static_cast<std::int64_t>(kIndexHeaderSize + found * kIndexEntrySize)) ||
        !indexFile_.writeAll(raw, sizeof raw)) {
        ErrorLog(indexFile_.lastOsError(), kLogLabel, indexPath());
        return false;
    }
    return true;
}

bool PatientSession::appendEntry() {
    if (!indexFile_.isOpen()) return false;
    std::int64_t size = indexFile_.size();
    if (size < static_cast<std::int64_t>(kIndexHeaderSize)) {
        // A header cut short holds no entries: a whole header first, so the entry lands at offset 4.
        ErrorLog(0, kLogLabel, "patients.kvd had no complete header; it was rewritten");
        if (!writeHeader(indexFile_)) {
            ErrorLog(indexFile_.lastOsError(), kLogLabel, indexPath());
            return false;
        }
        size = kIndexHeaderSize;
    }
    // An incomplete last entry is overwritten, so that every entry stays on its 64-byte boundary.
    const std::int64_t end = kIndexHeaderSize + (size - static_cast<std::int64_t>(kIndexHeaderSize)) /
                                                    kIndexEntrySize * kIndexEntrySize;
    if (end != size)
        ErrorLog(0, kLogLabel, "patients.kvd ended with an incomplete entry; it was overwritten");
    unsigned char raw[kIndexEntrySize];
    encodeIndexEntry(current_, raw);
    if (!indexFile_.seek(end) || !indexFile_.writeAll(raw, sizeof raw)) {
        ErrorLog(indexFile_.lastOsError(), kLogLabel, indexPath());
        indexFile_.truncate(end); // no part of the entry stays behind
        return false;
    }
    if (end + static_cast<std::int64_t>(kIndexEntrySize) < size) indexFile_.truncate(end + kIndexEntrySize);
    return true;
}

bool PatientSession::codeListed(const std::string& code) {
    return indexFile_.isOpen() && scanEntries(indexFile_, codeMatch(code)) >= 0;
}

bool PatientSession::deleteEntry(const std::string& code, DeleteRefusal* why) {
    DeleteRefusal ignored;
    DeleteRefusal& refusal = why ? *why : ignored;
    refusal = DeleteRefusal::Failed;
    // The writer's open is held from the read until the new index has replaced the old one, so an
    // entry another station appends meanwhile cannot be lost by writing back an older copy.
    closeIndex();
    const std::string path = indexPath();
    const FileError e = indexFile_.open(path, SharedFile::ReadWrite, SharedFile::ShareReadReplace,
                                        SharedFile::Disposition::OpenExisting);
    if (e) {
        ErrorLog(e.osCode, kLogLabel, path);
        if (e.kind == FileErrorKind::SharingViolation) refusal = DeleteRefusal::IndexBusy;
        return false;
    }
    // A patient open at another station keeps its entry: without it, a new patient given the same
    // code would take over that history.
    PatientFilesHold files;
    if (!files.take(code)) {
        closeIndex();
        char text[400];
        std::snprintf(text, sizeof text, "Patient file %s is currently open by another user.",
                      files.busyPath().c_str());
        showMessage(text, "File Access Error", MessageIcon::Error);
        refusal = DeleteRefusal::PatientOpen;
        return false;
    }
    // The whole file in one buffer; the new index is written from it as read, in runs of kept
    // entries (a deletion near the start would otherwise move nearly all of them).
    const std::int64_t size = indexFile_.size();
    const std::size_t count =
        size > static_cast<std::int64_t>(kIndexHeaderSize) ? (size - kIndexHeaderSize) / kIndexEntrySize : 0;
    const std::size_t length = kIndexHeaderSize + count * kIndexEntrySize;
    std::unique_ptr<unsigned char[]> image(new unsigned char[length]);
    if (size < 0 || !indexFile_.seek(0) ||
        indexFile_.read(image.get(), length) != static_cast<long>(length)) {
        ErrorLog(indexFile_.lastOsError(), "Read patient.kvd", path);
        closeIndex();
        return false;
    }
    if (size != static_cast<std::int64_t>(length))
        ErrorLog(0, kLogLabel, "patients.kvd ends with an incomplete entry; it is ignored");
    const auto listed = [&](std::size_t i) {
        const unsigned char* raw = image.get() + kIndexHeaderSize + i * kIndexEntrySize;
        return std::strncmp(reinterpret_cast<const char*>(raw) + kCodeOffset, code.c_str(), kCodeRoom) == 0;
    };
    std::vector<ByteRun> runs{{0, kIndexHeaderSize}};
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (listed(i)) continue;
        std::size_t run = 1;
        while (i + run < count && !listed(i + run)) ++run;
        const std::size_t at = kIndexHeaderSize + i * kIndexEntrySize;
        if (runs.back().offset + runs.back().length == at)
            runs.back().length += run * kIndexEntrySize;
        else
            runs.push_back({at, run * kIndexEntrySize});
        kept += run;
        i += run - 1;
    }
    // Marked first: an interruption from here on is finished or undone later (patient_deletion.h).
    const bool marked = kept != count && codeIsValid(code);
    if (marked && !markDeletion(code)) {
        closeIndex();
        return false;
    }
    if (kept != count && !replaceIndex(path, image.get(), runs, marked ? code : std::string())) {
        closeIndex();
        if (marked) unmarkDeletion(code);
        return false;
    }
    closeIndex();
    files.removeFiles();
    if (marked) unmarkDeletion(code);
    refusal = DeleteRefusal::None;
    return true;
}

void PatientSession::reloadCurrentPatient(const std::string& code) {
    openIndexForReading();
    if (!indexFile_.isOpen()) return;
    current_ = fetchEntry(true, code);
    closeIndex();
}

std::vector<PatientIndexEntry> PatientSession::readIndexEntries() {
    std::vector<PatientIndexEntry> entries;
    openIndexForReading();
    if (!indexFile_.isOpen()) return entries;
    std::vector<unsigned char> all;
    if (readAllEntries(indexFile_, all)) {
        for (std::size_t at = 0; at < all.size(); at += kIndexEntrySize)
            entries.push_back(decodeIndexEntry(all.data() + at));
    } else {
        ErrorLog(indexFile_.lastOsError(), kLogLabel, indexPath());
    }
    closeIndex();
    return entries;
}

} // namespace kelvora
