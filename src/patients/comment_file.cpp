/*
 * Stores history-record comments either inside a record's payload or, when too long for it,
 * appended to the patient's comment file with an offset and length kept in the payload.
 * promptComment asks the prompter, chooses inline or file, and falls back to a cut-down inline
 * text when the append fails. readComment reverses this: inline text comes straight back, a
 * reference is read from the file, and any failure yields a loaded message instead of the comment.
 * Writer and reader reach the same file through commentPath(code).
 */
#include "patients/comment_file.h"

#include "patients/patient_files.h"
#include "platform/shared_file.h"
#include "shell/app_ini.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

constexpr int kCannotShowComment = 17;

} // namespace

bool appendComment(const std::string& commentFile, const std::string& text, CommentReference& where) {
    SharedFile file;
    // OpenAlways lets the first long comment of a patient create the file instead of failing on
    // its absence.
    const FileError e = file.open(commentFile, SharedFile::ReadWrite, SharedFile::ShareRead,
                                  SharedFile::Disposition::OpenAlways);
    if (e) {
        ErrorLog(e.osCode, commentFile, "");
        return false;
    }
    // The size before writing becomes the new text's offset, e.g. a 1200-byte file and an
    // 80-character text give offset 1200, length 80.
    const std::int64_t end = file.size();
    // References hold 32-bit offsets, so a file already beyond 0xFFFFFFFF bytes is refused; a
    // negative size means the size could not be read.
    if (end < 0 || end > 0xFFFFFFFFll || !file.seekEnd() || !file.writeAll(text.data(), text.size())) {
        ErrorLog(file.lastOsError(), commentFile, "");
        // Whatever part got written stays unreferenced; the offset of later texts still holds.
        return false;
    }
    where.offset = static_cast<std::uint32_t>(end);
    where.length = static_cast<std::uint32_t>(text.size());
    return true;
}

Payload promptComment(CommentPrompter* prompter, const std::string& title, const std::string& code) {
    Payload payload{};
    // A nonzero NoComment setting or a missing prompter gives the default payload, which carries
    // no comment.
    if (readIni(ini::NoComment) != 0 || !prompter) return payload;
    const std::string file = commentPath(code);
    // The prompter's dialog holds the main window's command buttons while it is open.
    const std::optional<std::string> text = prompter->askComment(title);
    // A declined dialog and an empty text both leave the record without a comment.
    if (!text || text->empty()) return payload;
    std::string comment = *text;
    // A first byte of 1 would read back as a comment-file reference.
    if (comment[0] == '\x01') comment[0] = ' ';
    // A text one character shorter than kPayloadSize stays inline; one of exactly kPayloadSize
    // already goes to the file.
    if (comment.size() < kPayloadSize) {
        setPayloadText(payload, comment);
        return payload;
    }
    CommentReference where;
    if (appendComment(file, comment, where))
        setCommentReference(payload, where);
    else
        setPayloadText(payload, comment.substr(0, kInlineTextMax));
    return payload;
}

std::string readComment(const HistoryRecord& record, const std::string& code) {
    if (!isCommentReference(record.payload)) return payloadText(record.payload);
    const CommentReference ref = commentReference(record.payload);
    const std::string path = commentPath(code);
    SharedFile file;
    const FileError e =
        file.open(path, SharedFile::ReadWrite, SharedFile::ShareNone, SharedFile::Disposition::OpenExisting);
    if (e) {
        ErrorLog(e.osCode, path, "");
        return LoadString(kCannotShowComment);
    }
    const std::int64_t size = file.size();
    // The sum is taken in 64 bits so a large offset cannot wrap; e.g. offset 4000 and length 200
    // in a 4100-byte file is reported as corrupt.
    if (static_cast<std::int64_t>(ref.offset) + ref.length > size) {
        ErrorLog(0, "CorruptHST", "Comment reference beyond the end of " + path);
        return LoadString(kCannotShowComment);
    }
    std::string text(ref.length, '\0');
    // A short read counts as a failure, so a partial comment is never shown.
    if (!file.seek(ref.offset) || file.read(text.data(), text.size()) != static_cast<long>(text.size())) {
        ErrorLog(file.lastOsError(), path, "");
        return LoadString(kCannotShowComment);
    }
    return text;
}

} // namespace kelvora
