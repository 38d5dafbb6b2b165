#include "patients/patient_hooks.h"

#include "shell/main_view.h"

namespace kelvora {

PatientHooks& patientHooks() {
    static PatientHooks hooks;
    return hooks;
}

void notifyPrescriptionDisplay() {
    refreshMainView();
}

void notifyPatientControls() {
    if (patientHooks().patientControlsChanged) patientHooks().patientControlsChanged();
}

} // namespace kelvora
