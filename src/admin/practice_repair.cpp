/*
 * Works through a verify report and tries the repairs it allows: leftover temporaries, orphaned
 * histories and lone comment files. Each case is checked again before anything is changed. A
 * temporary must be old enough and not held by a writer. A patient's files must be held
 * exclusively and still lack an index entry. Every step is written to the output as UTF-8 and
 * flushed. Dry-run mode goes as far as the decision and stops before any change. Held, skipped and
 * dry-run outcomes count as success.
 */
#include "admin/practice_repair.h"

#include <chrono>
#include <filesystem>
#include <ostream>

#include "admin/admin_texts.h"
#include "patients/patient_files.h"
#include "patients/patient_session.h"
#include "platform/cp1252.h"
#include "platform/file_replace.h"
#include "platform/shared_file.h"
#include "prescription/heads.h"

namespace kelvora::admin {
namespace {

namespace fs = std::filesystem;

// Flushing each line makes progress visible before the next step, which may wait on a prompt or
// the file system.
void say(std::ostream& out, const std::string& line) {
    out << cp1252ToUtf8(line) << '\n';
    out.flush();
}

bool removeTemporary(const std::string& path, const RepairOptions& options, std::ostream& out) {
    say(out, format(kRepairRemoveTemporary, path.c_str()));
    std::error_code ec;
    // A file that can no longer be dated has gone since the check, so it counts as done.
    const auto written = fs::last_write_time(path, ec);
    if (ec) {
        say(out, text(kRepairDone)); // gone meanwhile
        return true;
    }
    // The age is measured from the last write. With the default 120 settle seconds, a temporary
    // written 30 seconds ago is reported as recent and kept.
    const auto age =
        std::chrono::duration_cast<std::chrono::seconds>(fs::file_time_type::clock::now() - written);
    if (age.count() < options.settleSeconds) {
        say(out, format(kRepairRecent, static_cast<long long>(age.count())));
        return true;
    }
    // A temporary that is still being written is held by its writer.
    SharedFile probe;
    const FileError e =
        probe.open(path, SharedFile::ReadWrite, SharedFile::ShareNone, SharedFile::Disposition::OpenExisting);
    // Only a sharing violation keeps the file here; any other open error falls through to the
    // removal.
    if (e.kind == FileErrorKind::SharingViolation) {
        say(out, text(kRepairHeld));
        return true;
    }
    if (options.dryRun) {
        say(out, text(kRepairDryRun));
        return true;
    }
    // The probe's own handle is released before removing, so the tool does not hold the file it
    // deletes.
    probe.close();
    if (!fs::remove(path, ec) || ec) {
        say(out, format(kRepairFailed, ec.message().c_str()));
        return false;
    }
    syncFolderOf(path);
    say(out, text(kRepairDone));
    return true;
}

// Scans the whole index on each call and compares the code text exactly; an empty index gives
// false.
bool codeInIndex(PatientSession& session, const std::string& code) {
    for (const PatientIndexEntry& e : session.readIndexEntries())
        if (e.codeText() == code) return true;
    return false;
}

// Gives the history an index entry again: "Recovered <code>", the default factors and birth date.
bool reattach(PatientSession& session, const std::string& code, std::ostream& out) {
    // The index is opened for writing before the current patient is touched, so a refusal leaves
    // the session's selection as it was.
    if (!session.openIndexForWriting()) {
        say(out, format(kRepairFailed, indexPath().c_str()));
        return false;
    }
    // The new entry is built in the session's current-patient slot. The station's selection is
    // therefore saved here and restored after closeIndex on every path below.
    const PatientIndexEntry saved = session.currentPatient();
    session.clearCurrentPatient(false);
    PatientIndexEntry& entry = session.currentPatient();
    entry.setBirthDay(1);
    entry.setBirthMonth(0);
    entry.setBirthYear(1960);
    entry.setCode(code);
    std::string name = format(kRecoveredName, code.c_str());
    entry.setName(name);
    bool ok = false;
    // A result of 1 is reported as the code taken and still counts as success. A result of 2
    // reports the name and counts as failure. Any other value appends the entry.
    const int taken = session.checkUnique(name, code);
    if (taken == 1) {
        say(out, text(kRepairCodeTaken));
        ok = true;
    } else if (taken == 2) {
        say(out, format(kRepairFailed, name.c_str()));
    } else {
        ok = session.appendEntry();
        say(out, ok ? text(kRepairDone) : format(kRepairFailed, indexPath().c_str()));
    }
    session.closeIndex();
    session.currentPatient() = saved;
    return ok;
}

bool repairOrphan(PatientSession& session, const std::string& code, const RepairOptions& options,
                  std::ostream& out) {
    say(out, format(kRepairOrphan, historyPath(code).c_str()));
    // Held exclusively from here on: no station can select or create the patient meanwhile.
    PatientFilesHold hold;
    // A patient whose files a station holds is reported and left; this is not a failure.
    if (!hold.take(code)) {
        say(out, text(kRepairHeld));
        return true;
    }
    // Rechecked under the hold, because a station may have given the code an index entry since
    // verify ran.
    if (codeInIndex(session, code)) {
        say(out, text(kRepairCodeTaken));
        return true;
    }
    // Without an ask callback the choice is Skip, so an unattended run never removes or
    // re-attaches a history.
    const OrphanChoice choice = options.ask ? options.ask(code) : OrphanChoice::Skip;
    if (choice == OrphanChoice::Skip) {
        say(out, text(options.ask ? kRepairSkipped : kRepairNotAsked));
        return true;
    }
    say(out, format(choice == OrphanChoice::Reattach ? kRepairReattach : kRepairRemoveOrphan, code.c_str()));
    if (options.dryRun) {
        say(out, text(kRepairDryRun));
        return true;
    }
    if (choice == OrphanChoice::Reattach) return reattach(session, code, out);
    hold.removeFiles();
    std::error_code ec;
    // Success means that neither the history nor the comment file is left after the hold removed
    // them.
    const bool gone = !fs::exists(historyPath(code), ec) && !fs::exists(commentPath(code), ec);
    say(out, gone ? text(kRepairDone) : format(kRepairFailed, historyPath(code).c_str()));
    return gone;
}

// A comment file alone is what a deletion interrupted between its two removals leaves: nothing
// can lead to its text again, so the only repair is to finish the deletion.
bool repairOrphanComment(PatientSession& session, const std::string& code, const RepairOptions& options,
                         std::ostream& out) {
    say(out, format(kRepairOrphanComment, commentPath(code).c_str()));
    PatientFilesHold hold;
    if (!hold.take(code)) {
        say(out, text(kRepairHeld));
        return true;
    }
    std::error_code ec;
    // The comment file is removed only when the code has neither an index entry nor a history,
    // since either would make its text reachable again.
    if (codeInIndex(session, code) || fs::exists(historyPath(code), ec)) {
        say(out, text(kRepairCodeTaken));
        return true;
    }
    if (!options.askRemoveComment) {
        say(out, text(kRepairCommentNotAsked));
        return true;
    }
    if (!options.askRemoveComment(code)) {
        say(out, text(kRepairSkipped));
        return true;
    }
    say(out, format(kRepairRemoveComment, code.c_str()));
    if (options.dryRun) {
        say(out, text(kRepairDryRun));
        return true;
    }
    hold.removeFiles();
    const bool gone = !fs::exists(commentPath(code), ec);
    say(out, gone ? text(kRepairDone) : format(kRepairFailed, commentPath(code).c_str()));
    return gone;
}

} // namespace

// Findings are handled in report order, and a failed repair does not stop later ones. ok turns
// false only when a tried repair reports failure.
bool repairPractice(const CheckReport& report, const RepairOptions& options, std::ostream& out) {
    bool ok = true;
    std::size_t repairs = 0, others = 0;
    // One session, over its own Heads, serves every orphan check and re-attachment in the report.
    Heads heads;
    PatientSession session(heads);
    for (const Finding& f : report.findings) {
        switch (f.kind) {
        case Finding::Kind::Leftover:
            ++repairs;
            ok = removeTemporary(f.file, options, out) && ok;
            break;
        case Finding::Kind::OrphanHistory:
            ++repairs;
            ok = repairOrphan(session, f.code, options, out) && ok;
            break;
        case Finding::Kind::OrphanComment:
            ++repairs;
            ok = repairOrphanComment(session, f.code, options, out) && ok;
            break;
        case Finding::Kind::InterruptedDeletion:
            // The program's recovery finishes it under the index lock; re-attaching here would
            // bring back a patient the practitioner deleted.
            say(out, format(kRepairDeletionLeft, f.file.c_str()));
            break;
        case Finding::Kind::Held:
            say(out, format(kRepairHeldFile, f.file.c_str()));
            break;
        case Finding::Kind::Damage:
            ++others;
            break;
        }
    }
    // Only leftovers and orphans count as repairs. A report holding only damage, held files or
    // interrupted deletions prints the nothing-to-repair line, then how many damage findings are
    // left.
    if (repairs == 0) say(out, text(kRepairNothing));
    if (others) say(out, format(kRepairOthersLeft, static_cast<unsigned>(others)));
    return ok;
}

} // namespace kelvora::admin
