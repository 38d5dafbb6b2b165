#include "patients/patient_form.h"

#include <algorithm>

#include "patients/history_file.h"
#include "patients/history_logging.h"
#include "patients/patient_factors.h"
#include "patients/patient_files.h"
#include "patients/patient_hooks.h"
#include "patients/patient_index.h"
#include "platform/prompter.h"

namespace kelvora {

namespace {
constexpr std::size_t kNameMax = 50;
constexpr std::size_t kCodeMax = 8;
const char* kIndexFailure = "Unable to add changes to the patient index file. \n Please try again later.";
} // namespace

BirthDate correctBirthDate(BirthDate d) {
    d.month = std::clamp(d.month, 0, 11);
    d.year = std::clamp(d.year, 1870, 2047);
    if (d.day < 1) d.day = 1;
    d.day = std::min(d.day, daysInMonth(d.month, d.year));
    return d;
}

std::string normalisePatientCode(const std::string& text) {
    std::string code = text.substr(0, std::min(text.size(), kCodeMax));
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return code;
}

PatientForm::PatientForm() {
    PatientIndexEntry& current = currentPatient();
    editing_ = current.name[0] != '\0';
    if (!editing_) {
        current.setBirthMonth(0);
        current.setBirthDay(1);
        current.setBirthYear(1960);
    }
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
    return a == MessageAnswer::Retry ? FormOutcome::Stay : FormOutcome::Close;
}

FormOutcome PatientForm::accept(const std::string& nameText, const std::string& codeText, BirthDate date) {
    const std::string name = nameText.substr(0, std::min(nameText.size(), kNameMax));
    const std::string code = normalisePatientCode(codeText.substr(0, std::min(codeText.size(), kCodeMax)));
    if (!codeIsValid(code)) return refuse("Patient code contains invalid characters.", code);

    openIndexForReading();
    const int unique = checkUnique(name, code);
    const bool takenByAnother = editing_ && unique == 2 && nameTakenByAnother(name, original_.codeText());
    closeIndex();

    if (!editing_ && unique == 1) return refuse("Patient code MUST be unique.", code);
    if (!editing_ && unique == 2) return refuse("Patient name MUST be unique.", name);
    if (takenByAnother) return refuse("Patient name MUST be unique.", name);

    PatientIndexEntry& current = currentPatient();
    const BirthDate d = correctBirthDate(date);
    current.setName(name);
    if (!editing_) current.setCode(code);
    current.setBirthMonth(d.month);
    current.setBirthYear(d.year);
    current.setBirthDay(d.day);
    if (editing_ && (working_.age() != current.age() || working_.complexion() != current.complexion() ||
                     working_.build() != current.build()))
        logFactorsChanged(factorNamesText(current));
    current.setAge(working_.age());
    current.setComplexion(working_.complexion());
    current.setBuild(working_.build());

    if (editing_) {
        if (!openIndexForWriting()) {
            current = original_;
            return refuse(kIndexFailure, current.codeText());
        }
        rewriteEntry(current.codeText());
        activateSlotPrescription(current.codeText());
        closeIndex();
        notifyPatientControls();
        return FormOutcome::Close;
    }
    if (!openIndexForWriting()) {
        clearCurrentPatient(true);
        return refuse(kIndexFailure, "Patient Index File Error");
    }
    const bool appended = appendEntry();
    closeIndex();
    // The history is created only once the patient is in the index.
    if (appended) openPatient(current.codeText());
    notifyPatientControls();
    return FormOutcome::Close;
}

} // namespace kelvora
