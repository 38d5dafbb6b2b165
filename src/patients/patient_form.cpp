/*
 * Holds the rules of the New/Edit Patient dialog over the session's current patient. The
 * constructor decides between new and edit and takes a working copy, which the Factors dialog
 * changes. accept trims and normalises the typed fields and opens the index for writing, then
 * checks uniqueness under that same open. Next it writes the current patient through fillCurrent,
 * either rewriting the entry in place or appending a new one. It closes the index, and only then
 * opens a new patient's history. Refusals offer Retry or Cancel, while failed saves keep the
 * dialog open.
 */
#include "patients/patient_form.h"

#include <algorithm>
#include <cstdio>

#include "patients/history_logging.h"
#include "patients/patient_deletion.h"
#include "patients/patient_factors.h"
#include "patients/patient_files.h"
#include "patients/patient_session.h"
#include "platform/folder_files.h"
#include "platform/prompter.h"
#include "shell/string_table.h"

namespace kelvora {

namespace {
// These match the index entry's name (50) and code (8) rooms.
constexpr std::size_t kNameMax = 50;
constexpr std::size_t kCodeMax = 8;
// String-table text used as a printf format with one %s for the history path.
constexpr int kHistoryExists = 640;
const char* kIndexFailure = "Unable to add changes to the patient index file. \n Please try again later.";
} // namespace

BirthDate correctBirthDate(BirthDate d) {
    // {month 1, day 30, year 1900} becomes 28 February 1900; a year of 2100 becomes 2047.
    d.month = std::clamp(d.month, 0, 11);
    d.year = std::clamp(d.year, 1870, 2047);
    if (d.day < 1) d.day = 1;
    d.day = std::min(d.day, daysInMonth(d.month, d.year));
    return d;
}

std::string normalisePatientCode(const std::string& text) {
    // Cut before upper-casing; only ASCII a-z change, so "ab12cd345" gives "AB12CD34".
    std::string code = text.substr(0, std::min(text.size(), kCodeMax));
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return code;
}

PatientForm::PatientForm(PatientSession& session) : session_(session) {
    PatientIndexEntry& current = session_.currentPatient();
    // A current patient with a non-empty name means editing; otherwise a new patient starts on 1
    // January 1960 (month 0).
    editing_ = current.name[0] != '\0';
    if (!editing_) {
        current.setBirthMonth(0);
        current.setBirthDay(1);
        current.setBirthYear(1960);
    }
    // working_ takes the Factors dialog's changes; original_ keeps the code the edited entry is
    // found by.
    working_ = current;
    original_ = current;
}

BirthDate PatientForm::birthDate() const {
    return {working_.birthMonth(), working_.birthDay(), working_.birthYear()};
}

bool PatientForm::acceptEnabled(const std::string& name, const std::string& code) {
    return !name.empty() && !code.empty();
}

FormOutcome PatientForm::refuse(const std::string& text, const std::string& caption) {
    const MessageAnswer a = showMessage(text, caption, MessageIcon::Error, MessageButtons::RetryCancel);
    // Any answer but Retry closes the dialog.
    return a == MessageAnswer::Retry ? FormOutcome::Stay : FormOutcome::Close;
}

FormOutcome PatientForm::accept(const std::string& nameText, const std::string& codeText, BirthDate date) {
    const std::string name = nameText.substr(0, std::min(nameText.size(), kNameMax));
    const std::string code = normalisePatientCode(codeText.substr(0, std::min(codeText.size(), kCodeMax)));
    // Checked before any index open, so a bad code costs no file access.
    if (!codeIsValid(code)) return refuse("Patient code contains invalid characters.", code);
    // The checks run under the writer's open that also saves, so that no other station can take
    // the name or the code in between.
    if (editing_) {
        if (!session_.openIndexForWriting()) return saveFailed(original_.codeText());
        // The patient's own entry is excluded by its code, so keeping the same name is allowed.
        if (session_.nameTakenByAnother(name, original_.codeText())) {
            session_.closeIndex();
            return refuse("Patient name MUST be unique.", name);
        }
        fillCurrent(name, code, date);
        session_.rewriteEntry(session_.currentPatient().codeText());
        activateSlotPrescription(session_, session_.currentPatient().codeText());
        session_.closeIndex();
        session_.hooks().notifyPatientControls();
        return FormOutcome::Close;
    }
    if (!session_.openIndexForWriting()) {
        session_.clearCurrentPatient(true);
        return saveFailed("Patient Index File Error");
    }
    // 2 is a name clash and 1 a code clash; the scan stops at the first entry that clashes either
    // way.
    const int unique = session_.checkUnique(name, code);
    if (unique != 0) {
        session_.closeIndex();
        return unique == 1 ? refuse("Patient code MUST be unique.", code)
                           : refuse("Patient name MUST be unique.", name);
    }
    // A deletion of this code interrupted earlier is finished now; a history left otherwise (by a
    // deletion that failed, or copied in by hand) must not pass to a new patient.
    finishMarkedDeletion(session_, code);
    if (fileExists(historyPath(code))) {
        session_.closeIndex();
        char text[400];
        // snprintf cuts the text at 400 bytes rather than overrun.
        std::snprintf(text, sizeof text, LoadString(kHistoryExists).c_str(), historyPath(code).c_str());
        return refuse(text, code);
    }
    fillCurrent(name, code, date);
    // On failure the half-filled current patient is cleared, so no unsaved patient stays current.
    if (!session_.appendEntry()) {
        session_.closeIndex();
        session_.clearCurrentPatient(true);
        return saveFailed("Patient Index File Error");
    }
    session_.closeIndex();
    // The history is created only once the patient is in the index.
    session_.openPatient(code);
    session_.hooks().notifyPatientControls();
    return FormOutcome::Close;
}

// Stay keeps the typed fields for another attempt.
FormOutcome PatientForm::saveFailed(const std::string& caption) {
    showMessage(kIndexFailure, caption, MessageIcon::Error);
    return FormOutcome::Stay;
}

void PatientForm::fillCurrent(const std::string& name, const std::string& code, BirthDate date) {
    PatientIndexEntry& current = session_.currentPatient();
    const BirthDate d = correctBirthDate(date);
    current.setName(name);
    // An edited patient keeps its code, which rewriteEntry then uses to find its entry.
    if (!editing_) current.setCode(code);
    current.setBirthMonth(d.month);
    current.setBirthYear(d.year);
    current.setBirthDay(d.day);
    // Compared before the working copy's factors are copied in; the logged names are read from
    // current at this point.
    if (editing_ && (working_.age() != current.age() || working_.complexion() != current.complexion() ||
                     working_.build() != current.build()))
        logFactorsChanged(session_, factorNamesText(current));
    // Factors always come from the working copy, for new and edited patients alike.
    current.setAge(working_.age());
    current.setComplexion(working_.complexion());
    current.setBuild(working_.build());
}

} // namespace kelvora
