/*
 * Implements the admin tool's listing commands (patients, history) and its verify, repair, backup
 * and catalogue lint commands. Each run function first checks its positional arguments with
 * noArguments, then builds what it needs from the core: a PatientSession over Heads, a check
 * report or a zip runner. For scripts it renders a Table in the requested format; for people it
 * prints lines converted from CP1252 to UTF-8. Codes and names given on the command line are
 * converted to CP1252 before being compared with the stored index. Every error goes through fail,
 * which prints the prefixed message and returns the exit status.
 */
#include "admin/admin_commands.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <ostream>

#include "admin/admin_texts.h"
#include "admin/practice_check.h"
#include "admin/practice_repair.h"
#include "catalogue/step_line.h"
#include "patients/backups.h"
#include "patients/comment_file.h"
#include "patients/history_list.h"
#include "patients/patient_factors.h"
#include "patients/patient_session.h"
#include "platform/cp1252.h"
#include "platform/shared_file.h"
#include "platform/terminal.h"
#include "prescription/heads.h"

namespace kelvora::admin {
namespace {

// month0 is zero-based as stored, so (2021, 0, 5) gives "2021-01-05".
std::string isoDate(int year, int month0, int day) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month0 + 1, day);
    return buf;
}

std::string number(long long n) {
    return std::to_string(n);
}

// Allows up to `allowed` positional arguments and names the first extra one. For example, with
// allowed 1 and arguments "A", "B", the error names "B".
bool noArguments(const CommandLine& line, std::size_t allowed, std::ostream& err) {
    if (line.arguments.size() <= allowed) return true;
    fail(err, format(kExtraArgument, line.command.c_str(), line.arguments[allowed].c_str()), kExitUsage);
    return false;
}

// The three application kinds share one name. NoData gives an empty cell.
const char* kindName(HistoryLineKind kind) {
    switch (kind) {
    case HistoryLineKind::NewPatient:
        return "new patient";
    case HistoryLineKind::Prescription:
        return "prescription";
    case HistoryLineKind::BrokenPrescription:
        return "corrupted prescription";
    case HistoryLineKind::ApplicationTimed:
    case HistoryLineKind::ApplicationBare:
    case HistoryLineKind::ApplicationOld:
        return "application";
    case HistoryLineKind::Completed:
        return "completed";
    case HistoryLineKind::FactorsChanged:
        return "factors changed";
    case HistoryLineKind::UnitComment:
        return "unit comment";
    case HistoryLineKind::Unknown:
        return "unknown";
    case HistoryLineKind::NoData:
        break;
    }
    return "";
}

// A prescription's header and step lines as stored: "repeat recommended steps", then each step.
std::string prescriptionDetails(const PatientSession& patients, const HistoryLine& line) {
    std::string text;
    // Records 0–2 hold the header values, record 3 the tutor link and records 4 on the steps. For
    // example, 6 records give "v1 v2 v3; tutor; step; step". With fewer than 3 records the header
    // part stays empty.
    if (line.records >= 3) {
        const HistoryRecord h1 = patients.historyRecordAt(line.record);
        const HistoryRecord h2 = patients.historyRecordAt(line.record + 1);
        const HistoryRecord h3 = patients.historyRecordAt(line.record + 2);
        text = number(h1.value) + " " + number(h2.value) + " " + number(h3.value);
    }
    if (line.records >= 4) {
        const std::string tutor = payloadText(patients.historyRecordAt(line.record + 3).payload);
        if (!tutor.empty()) text += "; " + tutor;
    }
    for (std::size_t k = 4; k < line.records; ++k) {
        std::string step = payloadText(patients.historyRecordAt(line.record + k).payload);
        // Leading blanks and tabs of a stored step are dropped. A step of only blanks still adds
        // "; " so the step count stays visible.
        const std::size_t start = step.find_first_not_of(" \t");
        text += "; " + (start == std::string::npos ? std::string() : step.substr(start));
    }
    return text;
}

// A '*' marker on the line means a comment is stored for it. readComment is only called for such
// lines.
bool hasComment(const PatientSession& patients, const HistoryLine& line) {
    return lineMarker(patients, line) == '*';
}

// One line per finding for people ("file:offset: damage; what the program does") and a summary;
// a table for scripts.
void printFindings(const CheckReport& report, OutputFormat format, int wholeText, int damagedText,
                   std::ostream& out) {
    // Offset -1 marks a finding about a whole file; it becomes an empty cell here and is left out
    // of the text form.
    if (format != OutputFormat::Text) {
        Table table{{"file", "offset", "damage", "program"}, {}};
        for (const Finding& f : report.findings)
            table.rows.push_back({f.file, f.offset < 0 ? "" : number(f.offset), f.what, f.action});
        out << renderTable(table, format);
        return;
    }
    for (const Finding& f : report.findings) {
        std::string where = f.file;
        if (f.offset >= 0) where += ":" + number(f.offset);
        out << cp1252ToUtf8(where + ": " + f.what + "; " + f.action) << '\n';
    }
    const auto files = static_cast<unsigned>(report.filesRead);
    // The whole-report text takes one number, the files read. The damaged text takes the number of
    // findings, then the files read.
    out << cp1252ToUtf8(report.whole() ? admin::format(wholeText, files)
                                       : admin::format(damagedText,
                                                       static_cast<unsigned>(report.findings.size()), files))
        << '\n';
}

} // namespace

// The message is in CP1252 and is converted for the terminal.
int fail(std::ostream& err, const std::string& message, int status) {
    err << cp1252ToUtf8(format(kErrorPrefix, message.c_str())) << '\n';
    return status;
}

bool openPatientHistory(PatientSession& patients, const std::string& code, std::ostream& err) {
    bool found = false;
    FileError error;
    std::string probe;
    // The index is read only to tell an unreadable index apart from a patient who is not in it.
    // The entries themselves come from readIndexEntries.
    if (!readWholeFile(indexPath(), probe, &error)) {
        fail(err, text(kIndexUnreadable));
        return false;
    }
    // The first entry with the code becomes the current patient before its history is opened.
    for (const PatientIndexEntry& e : patients.readIndexEntries()) {
        if (e.codeText() == code) {
            patients.currentPatient() = e;
            found = true;
            break;
        }
    }
    if (!found) {
        fail(err, format(kNoSuchPatient, code.c_str()));
        return false;
    }
    // Each failure status has its own message, and all of them return false.
    switch (patients.openHistoryForLooking(code).status) {
    case HistoryLook::Opened:
        return true;
    case HistoryLook::Missing:
        fail(err, format(kNoHistory, code.c_str()));
        break;
    case HistoryLook::Held:
        fail(err, format(kHistoryHeld, code.c_str()));
        break;
    case HistoryLook::UnknownFormat:
        fail(err, format(kHistoryUnknownFormat, code.c_str()));
        break;
    case HistoryLook::Unreadable:
        fail(err, format(kHistoryUnreadable, code.c_str()));
        break;
    }
    return false;
}

int runPatients(const CommandLine& line, std::ostream& out, std::ostream& err) {
    if (!noArguments(line, 0, err)) return kExitUsage;
    Heads heads;
    PatientSession patients(heads);
    std::string probe;
    if (!readWholeFile(indexPath(), probe)) return fail(err, text(kIndexUnreadable));
    Table table{{"code", "name", "birth date", "age", "complexion", "build"}, {}};
    // Filters match exactly. When both a code and a name are given, a row must match both.
    const bool byCode = line.values.count("code") > 0;
    const bool byName = line.values.count("name") > 0;
    for (const PatientIndexEntry& e : patients.readIndexEntries()) {
        if (byCode && e.codeText() != utf8ToCp1252(line.value("code"))) continue;
        if (byName && e.nameText() != utf8ToCp1252(line.value("name"))) continue;
        table.rows.push_back(
            {e.codeText(), e.nameText(), isoDate(e.birthYear(), e.birthMonth(), e.birthDay()),
             factorName(FactorGroup::Age, e.age()), factorName(FactorGroup::Complexion, e.complexion()),
             factorName(FactorGroup::Build, e.build())});
    }
    out << renderTable(table, line.format);
    // A filter that matches no patient exits with 1. An empty index without a filter still exits
    // with 0.
    if ((byCode || byName) && table.rows.empty()) return kExitFailed;
    return kExitDone;
}

int runHistory(const CommandLine& line, std::ostream& out, std::ostream& err) {
    // Takes exactly one positional argument, the patient code; a missing one is reported before an
    // extra one.
    if (line.arguments.empty()) return fail(err, format(kNeedsCode, line.command.c_str()), kExitUsage);
    if (!noArguments(line, 1, err)) return kExitUsage;
    const std::string code = utf8ToCp1252(line.arguments[0]);
    Heads heads;
    PatientSession patients(heads);
    if (!openPatientHistory(patients, code, err)) return kExitFailed;
    Table table{{"offset", "date", "line", "kind", "slot", "number", "count", "value", "factor", "dose",
                 "seconds", "details", "comment"},
                {}};
    for (const HistoryLine& l : scanHistory(patients)) {
        const HistoryRecord r = patients.historyRecordAt(l.record);
        // Only kinds tied to a treatment slot show one. The slot letter is 'A' + slot, so slot 1
        // shows "B".
        const bool slotted = l.kind != HistoryLineKind::NewPatient &&
                             l.kind != HistoryLineKind::FactorsChanged &&
                             l.kind != HistoryLineKind::UnitComment && l.kind != HistoryLineKind::Unknown;
        const bool application = l.kind == HistoryLineKind::ApplicationTimed ||
                                 l.kind == HistoryLineKind::ApplicationBare ||
                                 l.kind == HistoryLineKind::ApplicationOld;
        const bool prescription =
            l.kind == HistoryLineKind::Prescription || l.kind == HistoryLineKind::BrokenPrescription;
        // The text form below relies on this column order: index 0 is the offset, 2 the line text
        // and 12 the comment.
        table.rows.push_back({
            number(lineOffset(l)),
            isoDate(r.year, r.month, r.day),
            lineDisplayText(patients, l),
            kindName(l.kind),
            slotted ? std::string(1, static_cast<char>('A' + r.slot)) : "",
            application ? number(r.number) : "",
            application ? number(r.count) : "",
            number(r.value),
            application ? number(r.factor) : "",
            application ? number(lineDose(patients, l)) : "",
            l.kind == HistoryLineKind::ApplicationTimed ? number(lineSeconds(patients, l)) : "",
            prescription ? prescriptionDetails(patients, l)
                         : (l.kind == HistoryLineKind::FactorsChanged ? payloadText(r.payload) : ""),
            hasComment(patients, l) ? readComment(r, code) : "",
        });
    }
    // The history file is closed once all rows are built, before anything is printed.
    patients.closePatientFile();
    if (line.format != OutputFormat::Text) {
        out << renderTable(table, line.format);
        return kExitDone;
    }
    // For people: the lines as the history view shows them, each comment under its line.
    for (const auto& row : table.rows) {
        char offset[16];
        // The offset is right-aligned in 10 columns. Comments are indented 12 spaces, which is 10
        // plus the 2-space gap, so they sit under the line text.
        std::snprintf(offset, sizeof offset, "%10s", row[0].c_str());
        out << offset << "  " << cp1252ToUtf8(row[2]) << '\n';
        if (!row[12].empty()) out << "            " << cp1252ToUtf8(row[12]) << '\n';
    }
    return kExitDone;
}

int runVerify(const CommandLine& line, std::ostream& out, std::ostream& err) {
    if (!noArguments(line, 0, err)) return kExitUsage;
    const CheckReport report = checkPractice();
    printFindings(report, line.format, kVerifyWhole, kVerifyDamaged, out);
    return report.whole() ? kExitDone : kExitFailed;
}

int runRepair(const CommandLine& line, std::ostream& out, std::ostream& err) {
    if (!noArguments(line, 0, err)) return kExitUsage;
    // Repair works from the findings of a fresh check.
    const CheckReport report = checkPractice();
    RepairOptions options;
    options.dryRun = line.has("dry-run");
    // Without --remove-orphans, orphans are reattached.
    const OrphanChoice chosen = line.has("remove-orphans") ? OrphanChoice::Remove : OrphanChoice::Reattach;
    // --yes answers every question without asking: orphans get the chosen action, and comments are
    // removed only when orphans are removed. Without --yes and without a terminal, neither
    // callback is set.
    if (line.has("yes")) {
        options.ask = [chosen](const std::string&) { return chosen; };
        if (chosen == OrphanChoice::Remove)
            options.askRemoveComment = [](const std::string&) { return true; };
    } else if (standardInputIsTerminal()) {
        options.askRemoveComment = [&out](const std::string& code) {
            out << cp1252ToUtf8(format(kRepairAskComment, code.c_str())) << std::flush;
            std::string answer;
            // Only "r" or "R" removes the comment. End of input or any other answer keeps it.
            return std::getline(std::cin, answer) && (answer == "r" || answer == "R");
        };
        options.ask = [&out](const std::string& code) {
            out << cp1252ToUtf8(format(kRepairAsk, code.c_str())) << std::flush;
            std::string answer;
            // End of input or an unrecognised answer skips that orphan.
            if (!std::getline(std::cin, answer)) return OrphanChoice::Skip;
            if (answer == "a" || answer == "A") return OrphanChoice::Reattach;
            if (answer == "r" || answer == "R") return OrphanChoice::Remove;
            return OrphanChoice::Skip;
        };
    }
    return repairPractice(report, options, out) ? kExitDone : kExitFailed;
}

int runBackup(const CommandLine& line, std::ostream& out, std::ostream& err) {
    if (!noArguments(line, 0, err)) return kExitUsage;
    std::string archive = autoBackupArchive();
    // --to replaces the default archive with patients.zip in the given folder, which must already
    // exist.
    if (line.values.count("to")) {
        const std::string folder = line.value("to");
        std::error_code ec;
        // The error_code form makes a missing or unreadable folder give false instead of throwing.
        if (!std::filesystem::is_directory(folder, ec))
            return fail(err, format(kFolderMissing, folder.c_str()));
        archive = (std::filesystem::path(folder) / "patients.zip").string();
    }
    ZipRuns zips;
    if (!backupNow(zips, archive)) return fail(err, text(kBackupFailed));
    out << format(kBackupWritten, archive.c_str()) << '\n';
    return kExitDone;
}

int runCatalogue(const CommandLine& line, std::ostream& out, std::ostream& err) {
    // Only "catalogue lint" is accepted; any other argument list is a usage error with status 2.
    if (line.arguments.size() != 1 || line.arguments[0] != "lint")
        return fail(err, text(kCatalogueUsage), kExitUsage);
    const CheckReport report = lintCatalogues();
    printFindings(report, line.format, kLintWhole, kLintDamaged, out);
    return report.whole() ? kExitDone : kExitFailed;
}

} // namespace kelvora::admin
