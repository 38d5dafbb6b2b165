#include "patients/patient_session.h"

namespace kelvora {

// Blanks the entry and remembers its code; a new patient also gets the default birth date and
// leaves no history open. Returns the old code, or nothing when it was empty.
std::optional<std::string> PatientSession::clearCurrentPatient(bool newPatient) {
    previousCode_ = current_.code;
    current_.setName("");
    current_.setCode("");
    current_.setAge(1);
    current_.setComplexion(0);
    current_.setBuild(1);
    if (newPatient) {
        current_.setBirthDay(1);
        current_.setBirthMonth(0);
        current_.setBirthYear(1960);
        openPatient("");
        hooks_.notifyPatientControls();
    }
    if (previousCode_.empty()) return std::nullopt;
    return previousCode_;
}

std::optional<std::string> PatientSession::currentPatientCode() const {
    // Selection is judged by the name alone, so a named entry with an empty code yields "".
    if (current_.name[0] == '\0') return std::nullopt;
    return std::string(current_.code);
}

} // namespace kelvora
