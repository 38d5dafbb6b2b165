/*
 * Holds the logic of the Select Existing Patient dialog over a PatientSession. It lists the index
 * entries by name or by code, selects one as the current patient, or deletes one after
 * confirmation. Each step opens the index, works and closes it before any history is touched. The
 * select-by mode lives in the settings under ini::ByCode.
 */
#include "patients/select_patient.h"

#include <algorithm>

#include "patients/history_logging.h"
#include "patients/name_order.h"
#include "patients/patient_session.h"
#include "platform/prompter.h"
#include "prescription/treatment_records.h"
#include "shell/app_ini.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {
// String-table ids: the busy-index message, and the message for any other refusal except an open
// patient.
constexpr int kIndexBusy = 650;
constexpr int kDeleteFailed = 651;
} // namespace

SelectPatient::SelectPatient(PatientSession& session)
    : session_(session), byCode_(readIni(ini::ByCode) != 0) {}

void SelectPatient::setByCode(bool on) {
    byCode_ = on;
    writeIni(ini::ByCode, on ? 1 : 0);
    fill();
}

std::string SelectPatient::prompt() const {
    return LoadString(byCode_ ? 186 : 187);
}

bool SelectPatient::fill() {
    items_.clear();
    if (!session_.indexAvailable()) return false;
    for (const auto& e : session_.readIndexEntries()) items_.push_back(byCode_ ? e.codeText() : e.nameText());
    std::sort(items_.begin(), items_.end(), readsBefore);
    return true;
}

FormOutcome SelectPatient::accept(const std::string& text) {
    session_.openIndexForReading();
    if (!session_.findEntry(text, byCode_)) {
        session_.closeIndex();
        return FormOutcome::Stay;
    }
    PatientIndexEntry& current = session_.currentPatient();
    // The entry is fetched only when the current patient does not already carry the chosen key.
    if (text != (byCode_ ? current.codeText() : current.nameText()))
        current = session_.fetchEntry(byCode_, text);
    session_.closeIndex();
    // The history opens only after the index is closed. Slot A (index 0) then becomes current and
    // its prescription is activated.
    session_.openPatient(current.codeText());
    session_.prescriptions().setCurrentSlotIndex(0);
    activateSlotPrescription(session_, current.codeText());
    session_.hooks().notifyPatientControls();
    return FormOutcome::Close;
}

bool SelectPatient::deletePatient(const std::string& text) {
    session_.openIndexForReading();
    if (!session_.findEntry(text, byCode_)) {
        session_.closeIndex();
        return false;
    }
    const PatientIndexEntry chosen = session_.fetchEntry(byCode_, text);
    session_.closeIndex();
    const std::string question =
        "Name: " + chosen.nameText() + "\nCode: " + chosen.codeText() + "\n\nAre you ABSOLUTELY sure?";
    if (showMessage(question, "Delete Patient", MessageIcon::Warning, MessageButtons::OkCancel) !=
        MessageAnswer::Ok)
        return false;
    // Deleting the selected patient first releases its history and resets the current entry, so
    // the session holds none of its files.
    if (chosen.codeText() == session_.currentPatient().codeText()) {
        session_.openPatient("");
        session_.clearCurrentPatient(true);
        session_.hooks().notifyPatientControls();
    }
    DeleteRefusal why = DeleteRefusal::None;
    if (!session_.deleteEntry(chosen.codeText(), &why)) {
        // An open patient file has been told already; anything else is said here.
        if (why != DeleteRefusal::PatientOpen)
            showMessage(LoadString(why == DeleteRefusal::IndexBusy ? kIndexBusy : kDeleteFailed),
                        "Delete Patient", MessageIcon::Warning);
        return false;
    }
    // The list is refilled only after a successful deletion.
    fill();
    return true;
}

} // namespace kelvora
