#pragma once
#include <string>

#include "patients/patient_index_entry.h"

namespace kelvora {

class PatientSession;

// Birth date as the New/Edit Patient dialog holds it; month 0-11.
struct BirthDate {
    int month = 0;
    int day = 1;
    int year = 1960;
};

// The date as it may be stored: year within 1870-2047, day within the month.
BirthDate correctBirthDate(BirthDate date);

// A typed code as it is kept: upper case, at most 8 characters.
std::string normalisePatientCode(const std::string& text);

enum class FormOutcome { Stay, Close };

// The rules of the New/Edit Patient dialog (121). Opening it on no patient starts a new one;
// on the current patient it edits that one (whose code then never changes).
class PatientForm {
public:
    explicit PatientForm(PatientSession& session);

    bool editing() const { return editing_; }
    // Where the Factors dialog writes while this dialog is open.
    PatientIndexEntry& workingCopy() { return working_; }
    BirthDate birthDate() const;

    static bool acceptEnabled(const std::string& name, const std::string& code);

    // Checks, saves and opens the patient's history; every refusal is told with Retry and
    // Cancel, and Stay means the user chose Retry (or nothing was decided yet). A save that fails
    // (the index cannot be written) is told with OK only and never closes the dialog: what was
    // typed stays, to be accepted again or rejected.
    FormOutcome accept(const std::string& name, const std::string& code, BirthDate date);

private:
    FormOutcome refuse(const std::string& text, const std::string& caption);
    FormOutcome saveFailed(const std::string& caption);
    // The current patient from the fields and the working copy's factors (a change of factors of
    // an edited patient is logged).
    void fillCurrent(const std::string& name, const std::string& code, BirthDate date);
    PatientSession& session_;
    bool editing_ = false;
    PatientIndexEntry working_;
    PatientIndexEntry original_;
};

} // namespace kelvora
