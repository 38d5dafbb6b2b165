/*
 * Rewrites the custom file, which holds the same TAB-indented tree as the database, to add entries
 * and to rename or remove names and tutor links. Every change goes through rewriteCustomFile: it
 * holds the file, reads it whole, lets an edit callback build the new text and replaces the file
 * with it, and an edit that returns false leaves the file untouched. Each edit first asks a
 * StartOf where to search, either `session.rewriteStart` or the position after the dialog's
 * selected parent found again in the held text, and records that start back in `rewriteStart`.
 * changeCustomNameChecked ties this to the dialog, updating its lists, controls and the
 * prescription's tutor link after a rewrite succeeds.
 */
#include "catalogue/custom_file.h"

#include <functional>

#include "catalogue/catalogue_dialog.h"
#include "catalogue/catalogue_lookup.h"
#include "catalogue/catalogue_session.h"
#include "catalogue/step_line.h"
#include "platform/file_identity.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/shared_file.h"
#include "prescription/text_lines.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

constexpr const char* kCustomName = "treatmnt.aux";
constexpr const char* kUnableToWrite = "Unable to open file for writing.";
constexpr const char* kAuxCaption = "Treatment AUX File";
constexpr const char* kAuxWarning = "WARNING: Treatment AUX File";
constexpr int kSeparatorText = 233;
constexpr int kDuplicateText[] = {21, 22, 23};
// Number of tries to hold the file that the path still names.
constexpr int kOpenAttempts = 3;

using Edit = std::function<bool(const std::string& in, std::string& out)>;

// Holds the custom file with write sharing denied, reads it and replaces it with what `edit`
// makes of it. The file is replaced by a rename, so the hold is checked to be on the file that
// the path names: a rewrite that opened the file just before another station replaced it would
// otherwise work on the old copy and undo the other station's change.
bool rewriteCustomFile(const Edit& edit, bool adding) {
    const std::string stored = customFilePath();
    const std::string path = nativePath(stored);
    SharedFile file;
    bool held = false;
    for (int attempt = 0; attempt < kOpenAttempts && !held; ++attempt) {
        FileIdentity before, after;
        // A file that cannot be identified ends the attempts.
        if (!identifyFile(path, before)) break;
        // open reports an error as a true value; an open failure ends the attempts without a
        // retry.
        if (file.open(path, SharedFile::ReadWrite, SharedFile::ShareReadReplace,
                      SharedFile::Disposition::OpenExisting))
            break;
        // Identities taken before and after the open differ when the file was replaced in between,
        // so the handle on the old copy is closed and the open retried.
        held = identifyFile(path, after) && before == after;
        if (!held) file.close();
    }
    if (!held) {
        ErrorLog(0, stored, kUnableToWrite);
        return false;
    }
    // A negative size is treated as an empty file.
    std::string in(static_cast<std::size_t>(std::max<std::int64_t>(file.size(), 0)), '\0');
    // An empty file is not read; a negative result from read is an error.
    const long got = in.empty() ? 0 : file.read(in.data(), in.size());
    if (got < 0) {
        ErrorLog(file.lastOsError(), kCustomName, "");
        return false;
    }
    in.resize(static_cast<std::size_t>(got));
    std::string out;
    // An edit that fails writes nothing, so the file stays as it was.
    if (!edit(in, out)) return false;
    // Adding logs the OS error; the other changes log the path with the write-failure text.
    if (const int error = replaceFileContent(path, out)) {
        if (adding)
            ErrorLog(error, kCustomName, "");
        else
            ErrorLog(0, stored, kUnableToWrite);
        return false;
    }
    return true;
}

// One line of the held text, without and with its line end; edits copy `raw` to keep the file's
// own line ends.
struct Line {
    std::string_view text;
    std::string_view raw; // with its line end
};

// Calls `each` for every whole line from `from` on; stops when it returns false.
template <typename Each> void forLines(const std::string& in, std::size_t from, Each each) {
    LineReader reader(in, from);
    std::size_t start, textEnd, end;
    while (reader.nextWhole(start, textEnd, end)) {
        const std::string_view all(in);
        // `start` is the line's offset in `in`, which edits use to cut the text at that line.
        if (!each(Line{all.substr(start, textEnd - start), all.substr(start, end - start)}, start)) return;
    }
}

// Any level above 2 uses the level-3 test.
bool passesLevel(std::string_view line, int level) {
    switch (level) {
    case 0:
        return isLevel0(line);
    case 1:
        return isLevel1(line);
    case 2:
        return isLevel2(line);
    default:
        return isLevel3(line);
    }
}

bool isItem(const Line& line, int level, const std::string& text) {
    const auto tabs = static_cast<std::size_t>(level);
    // The size check keeps substr from starting past a line shorter than its TABs.
    return passesLevel(line.text, level) && line.text.size() >= tabs && line.text.substr(tabs) == text;
}

std::string_view lineEndOf(const Line& line) {
    // The line end is what `raw` holds beyond `text`; it is empty for a last line that has none.
    return line.raw.substr(line.text.size());
}

// Builds one entry in the stored layout: the optional A and B lines, the C line after two TABs,
// the header and tutor line after three TABs, then the step lines as formatStepLine writes them.
std::string entryLines(Heads& heads, const std::string& nameA, const std::string& nameB,
                       const std::string& nameC, const std::string& tutor, bool withA, bool withB,
                       const Prescription& p) {
    std::string s;
    if (withA) s += nameA + "\n";
    if (withB) s += "\t" + nameB + "\n";
    s += "\t\t" + nameC + "\n";
    // The header counts the steps written, so that the entry always reads back whole.
    Prescription header = p;
    // loadTreatment reads as many step lines as this count says and reports missing data when
    // fewer follow.
    header.stepCount = static_cast<std::uint16_t>(p.steps.size());
    s += "\t\t\t" + formatPrescriptionHeader(header) + "\n";
    // The tutor link is cut to the length that loadTreatment keeps.
    s += "\t\t\t" + tutor.substr(0, kTutorLinkMax) + "\n";
    for (const TreatmentStep& step : p.steps) s += formatStepLine(heads, step) + "\n";
    return s;
}

// Error box not owned by the main window, for the stop messages below.
Message stopMessage(const std::string& text, const std::string& caption) {
    Message m;
    m.text = text;
    m.caption = caption;
    m.icon = MessageIcon::Error;
    m.ownedByMainWindow = false;
    return m;
}

// The position in `data` (the custom file) after the selected A (level 1), B (level 2) or C
// (level 3) line, or 0 when it is not there.
std::size_t positionAfterSelection(const CatalogueDialog& d, const std::string& data, int level) {
    CatalogueStream s;
    s.openText(data);
    std::size_t at = findLevel0In(s, d.listA.selectedText());
    // Each scan starts where the previous one stopped. Example for level 2: the B scan runs from
    // after the selected A, and the result is the position after the selected B, where its C lines
    // start.
    if (!at || level <= 1) return at;
    at = findCategoryBIn(s, at, d.listB.selectedText());
    // findCategoryCIn returns only a flag and leaves the position on the stream, so it is read
    // back from `s`.
    if (at && level == 3) at = findCategoryCIn(s, at, d.listC.selectedText()) ? s.position : 0;
    return at;
}

// Where a rewrite starts: fixed by the caller, or found in the content that the rewrite holds.
using StartOf = std::function<std::size_t(const std::string& in)>;

StartOf callerStart(const CatalogueSession& session) {
    // The stored start is clamped to this content's size. The lambda keeps a reference to
    // `session`, so it must not outlive it.
    return [&session](const std::string& in) { return std::min(session.rewriteStart, in.size()); };
}

// The selection's position, found in the held content; 0 (not found) fails the rewrite for
// levels 1-3.
StartOf selectionStart(const CatalogueDialog& dialog, int level) {
    // Runs inside the rewrite, so the selection is found in the content just read under the hold,
    // not in an earlier copy.
    return [&dialog, level](const std::string& in) -> std::size_t {
        // A names are searched from the file's start.
        if (level == 0) return 0;
        const std::size_t at = positionAfterSelection(dialog, in, level);
        // npos makes the edit give up, so nothing is written.
        return at ? at : std::string::npos;
    };
}

// Both rewrites leave in `rewriteStart` where they searched the item.
bool renameItem(const StartOf& startOf, std::size_t& rewriteStart, const std::string& oldText,
                const std::string& newText, int level) {
    // The new line is the name behind as many TABs as its level; level 1 "Knee" becomes "\tKnee".
    const std::string replacement = std::string(static_cast<std::size_t>(level), '\t') + newText;
    return rewriteCustomFile(
        [&](const std::string& in, std::string& out) {
            const std::size_t from = startOf(in);
            if (from == std::string::npos) return false;
            // Recorded so that a later call through callerStart searches from the same place.
            rewriteStart = from;
            out.assign(in, 0, from);
            bool found = false;
            int index = 0;
            forLines(in, from, [&](const Line& line, std::size_t) {
                // A tutor link is the line after the prescription header, never the header itself.
                const bool candidate = level == 3 ? index == 1 : true;
                ++index;
                // Only the first matching line after the start is replaced; every other line is
                // copied as it is.
                if (!found && candidate && isItem(line, level, oldText)) {
                    out += replacement;
                    out += lineEndOf(line);
                    found = true;
                } else {
                    out += line.raw;
                }
                return true;
            });
            return found;
        },
        false);
}

bool removeItem(const StartOf& startOf, std::size_t& rewriteStart, const std::string& text, int level) {
    // Only A, B and C items can be removed; a tutor link is cleared through renameItem.
    if (level < 0 || level > 2) return false;
    return rewriteCustomFile(
        [&](const std::string& in, std::string& out) {
            const std::size_t from = startOf(in);
            if (from == std::string::npos) return false;
            rewriteStart = from;
            out.assign(in, 0, from);
            enum { Searching, Dropping, Copying } phase = Searching;
            forLines(in, from, [&](const Line& line, std::size_t start) {
                // The item line itself is dropped.
                if (phase == Searching && isItem(line, level, text)) {
                    phase = Dropping;
                    return true;
                }
                if (phase == Dropping) {
                    // An empty line ends the removed part and is dropped with it.
                    if (line.text.empty()) {
                        phase = Copying;
                        return true;
                    }
                    // A line at the item's level or above ends the removed part: an A line always,
                    // a B line when a B or C is removed, a C line when a C is removed. Example:
                    // removing B "Knee" drops "\tKnee" and its C and detail lines up to the next B
                    // or A line.
                    const bool ends = isLevel0(line.text) || (level >= 1 && isLevel1(line.text)) ||
                                      (level >= 2 && isLevel2(line.text));
                    if (!ends) return true;
                    // The rest, from the ending line on, is copied in one piece and the scan
                    // stops.
                    out.append(in, start, std::string::npos);
                    phase = Copying;
                    return false;
                }
                out += line.raw;
                return true;
            });
            // True once the item was found, whether or not anything followed it.
            return phase != Searching;
        },
        false);
}

} // namespace

bool nameIsJoinable(const std::string& name) {
    // A name is refused when it contains the separator text from the string table.
    return name.find(LoadString(kSeparatorText)) == std::string::npos;
}

void checkCustomFileAccess() {
    // Opening read-write with only read sharing checks that the custom file can be held for
    // writing.
    const std::string path = nativePath(customFilePath());
    SharedFile file;
    const FileError error =
        file.open(path, SharedFile::ReadWrite, SharedFile::ShareRead, SharedFile::Disposition::OpenExisting);
    switch (error.kind) {
    case FileErrorKind::None:
        return;
    case FileErrorKind::NotFound: {
        Message m;
        m.text = "treatmnt.aux not found.  New treatmnt.aux file will be created";
        m.caption = kAuxWarning;
        m.icon = MessageIcon::Warning;
        m.ownedByMainWindow = false;
        prompter().show(m);
        const FileError created =
            file.open(path, SharedFile::ReadWrite, SharedFile::ShareRead, SharedFile::Disposition::CreateNew);
        // A failed creation shows the system's error text and is logged.
        if (created) {
            prompter().show(stopMessage(systemErrorText(created.osCode), kAuxCaption));
            ErrorLog(created.osCode, kAuxCaption, "");
        }
        return;
    }
    case FileErrorKind::AccessDenied:
        prompter().show(
            stopMessage("File inaccessible for writing: treatmnt.aux.\nAccess Denied.", kAuxWarning));
        ErrorLog(error.osCode, kAuxCaption, "");
        return;
    case FileErrorKind::ReadOnly:
        prompter().show(stopMessage("File inaccessible for writing: treatmnt.aux.\nRead Only.", kAuxWarning));
        ErrorLog(error.osCode, kAuxCaption, "");
        return;
    // Any other error is only logged.
    default:
        ErrorLog(error.osCode, kAuxCaption, "");
        return;
    }
}

bool renameCustomItem(CatalogueSession& session, const std::string& oldText, const std::string& newText,
                      int level) {
    // Searches from `session.rewriteStart` as an earlier rewrite or the caller left it.
    return renameItem(callerStart(session), session.rewriteStart, oldText, newText, level);
}

bool removeCustomItem(CatalogueSession& session, const std::string& text, int level) {
    return removeItem(callerStart(session), session.rewriteStart, text, level);
}

bool addCustomTreatment(Heads& heads, const std::string& nameA, const std::string& nameB,
                        const std::string& nameC, const std::string& tutor, bool aExists, bool bExists,
                        const Prescription& prescription) {
    return rewriteCustomFile(
        [&](const std::string& in, std::string& out) {
            // A new A goes at the end with its B and C; a missing final line end is added first so
            // the A line starts a line of its own.
            if (!aExists) {
                out = in;
                if (!out.empty() && out.back() != '\n') out += '\n';
                out += entryLines(heads, nameA, nameB, nameC, tutor, true, true, prescription);
                return true;
            }
            // Under an existing A only the C entry is written, preceded by a B line unless the B
            // exists.
            const std::string group =
                entryLines(heads, nameA, nameB, nameC, tutor, false, !bExists, prescription);
            enum { FindA, FindB, Done } phase = FindA;
            forLines(in, 0, [&](const Line& line, std::size_t start) {
                bool insertAfter = false;
                // The first A line with the name is taken; with no B to find, the group goes right
                // after it.
                if (phase == FindA && isItem(line, 0, nameA)) {
                    phase = bExists ? FindB : Done;
                    insertAfter = !bExists;
                } else if (phase == FindB) {
                    // Reaching another A before the B means the B is not in this A group, and the
                    // add fails.
                    if (isLevel0(line.text)) return false; // B is not under this A
                    if (isItem(line, 1, nameB)) {
                        phase = Done;
                        insertAfter = true;
                    }
                }
                if (!insertAfter) return true;
                // Rebuilt once: the text before the line, the line, the new group, then the rest,
                // so the new entry becomes the first child of its parent.
                out.assign(in, 0, start);
                out += line.raw;
                // A last line without a line end gets one, so the group starts on a line of its
                // own.
                if (lineEndOf(line).empty()) out += '\n';
                out += group;
                out.append(in, start + line.raw.size(), std::string::npos);
                return false;
            });
            // If the A or B was not found, nothing is written and the failure is logged.
            if (phase != Done) ErrorLog(0, customFilePath(), kUnableToWrite);
            return phase == Done;
        },
        true);
}

ChangeOutcome changeCustomNameChecked(CatalogueSession& session, int level, const std::string& newText,
                                      bool silent, bool keepList) {
    CatalogueDialog& dialog = session.dialog;
    // Levels 0-2 are the dialog's selected A, B and C names; level 3 is the current prescription's
    // tutor link, which needs `session.prescriptions` set.
    if (level < 0 || level > 3) return ChangeOutcome::Failed;
    const std::string oldText =
        level == 3 ? session.prescription().tutorLink : dialog.list(level).selectedText();

    if (newText.empty()) {
        if (level == 3) {
            // The tutor line is searched after the selected C and replaced by its three TABs
            // alone.
            if (!renameItem(selectionStart(dialog, 3), session.rewriteStart, oldText, "", 3)) {
                ErrorLog(0, "Treatment.aux", "File not accessible.");
                prompter().show(stopMessage("Help filename change could not be made!\rTreatment.aux "
                                            "currently unavailable. Please resubmit.",
                                            newText));
                return ChangeOutcome::Failed;
            }
            session.prescription().tutorLink.clear();
            dialog.controls.setEnabled(kCatalogueInfo, false);
            return ChangeOutcome::Done;
        }
        Message ask;
        ask.text = std::string("Remove this ") + (level == 2 ? "treatment" : "category") + "?";
        ask.caption = oldText;
        ask.icon = MessageIcon::Information;
        ask.buttons = MessageButtons::OkCancel;
        ask.ownedByMainWindow = false;
        // Anything but OK cancels with no file access.
        if (prompter().show(ask) != MessageAnswer::Ok) return ChangeOutcome::Cancelled;
        if (!removeItem(selectionStart(dialog, level), session.rewriteStart, oldText, level)) {
            ErrorLog(0, "Treatment.aux", "File not accessible.");
            if (!silent)
                prompter().show(stopMessage(
                    "Item could not be removed!\rTreatment.aux currently unavailable. Please resubmit.",
                    oldText));
            return ChangeOutcome::Failed;
        }
        dialog.list(level).deleteSelected();
        // Removing an A empties and disables the B list, and removing an A or B does the same to
        // the C list, since those lists showed the removed item's children.
        if (level == 0) {
            dialog.listB.clear();
            dialog.controls.setEnabled(kLabelB, false);
            dialog.controls.setEnabled(kListB, false);
        }
        if (level <= 1) {
            dialog.listC.clear();
            dialog.controls.setEnabled(kLabelC, false);
            dialog.controls.setEnabled(kListC, false);
        }
        // Nothing is selected after a removal, so Accept and Info are disabled.
        dialog.controls.setEnabled(kCatalogueAccept, false);
        dialog.controls.setEnabled(kCatalogueInfo, false);
        return ChangeOutcome::Done;
    }

    // The same name needs no rewrite.
    if (newText == oldText) return ChangeOutcome::Unchanged;
    if (level < 3) {
        // Levels 0-2 refuse names with the separator and names already in the same list; tutor
        // links skip both checks.
        if (!nameIsJoinable(newText)) return ChangeOutcome::Refused;
        const auto& items = dialog.list(level).items;
        if (std::find(items.begin(), items.end(), newText) != items.end()) {
            if (!silent) {
                prompter().show(
                    stopMessage(LoadString(kDuplicateText[level]), "Duplicate name: \"" + newText + "\""));
            }
            return ChangeOutcome::Duplicate;
        }
    }
    // Unlike a removal, a failed rename shows its box even when silent.
    if (!renameItem(selectionStart(dialog, level), session.rewriteStart, oldText, newText, level)) {
        ErrorLog(0, "Treatment.aux", "File not accessible.");
        const char* text =
            level == 3
                ? "Help filename change could not be made!\rTreatment.aux currently unavailable. Please "
                  "resubmit."
                : "Change could not be made!\rTreatment.aux currently unavailable. Please resubmit.";
        prompter().show(stopMessage(text, newText));
        return ChangeOutcome::Failed;
    }
    if (level == 3) {
        session.prescription().tutorLink = newText.substr(0, kTutorLinkMax);
        dialog.controls.setEnabled(kCatalogueInfo, true);
    } else if (!keepList) {
        CatalogueList& list = dialog.list(level);
        list.deleteSelected();
        list.items.push_back(newText);
        list.selected = static_cast<int>(list.items.size()) - 1;
    }
    return ChangeOutcome::Done;
}

bool changeCustomName(CatalogueSession& session, int level, const std::string& newText, bool silent,
                      bool keepList) {
    // Done, Unchanged and Cancelled count as success; Failed, Refused and Duplicate count as
    // failure.
    const ChangeOutcome outcome = changeCustomNameChecked(session, level, newText, silent, keepList);
    return outcome == ChangeOutcome::Done || outcome == ChangeOutcome::Unchanged ||
           outcome == ChangeOutcome::Cancelled;
}

} // namespace kelvora
