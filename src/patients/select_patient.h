#pragma once
#include <string>
#include <vector>

#include "patients/patient_form.h"

namespace kelvora {

// The rules of the Select Existing Patient dialog (122).
class SelectPatient {
public:
    explicit SelectPatient(PatientSession& session); // reads the select-by mode

    bool byCode() const { return byCode_; }
    // Stores the mode in the settings and refills the list.
    void setByCode(bool on);
    // String-table text of the prompt for the mode.
    std::string prompt() const;

    // Refills the list from the index, sorted; false when the index cannot be read (the
    // dialog then closes).
    bool fill();
    const std::vector<std::string>& items() const { return items_; }

    static bool actionsEnabled(const std::string& text) { return !text.empty(); }

    // Selects the patient, opens the history and makes slot A current. A patient deleted
    // meanwhile is reported and the dialog stays.
    FormOutcome accept(const std::string& text);
    // Asks, then deletes the patient; true when it was deleted (the list is refilled).
    bool deletePatient(const std::string& text);

private:
    PatientSession& session_;
    bool byCode_ = false;
    std::vector<std::string> items_;
};

} // namespace kelvora
