/*
 * One PatientHooks object, a function-local static made on first use, and free functions that call
 * its two redraw callbacks only when they are set.
 */
#include "patients/patient_hooks.h"

namespace kelvora {

PatientHooks& patientHooks() {
    static PatientHooks hooks;
    return hooks;
}

void notifyPrescriptionDisplay() {
    if (patientHooks().displayChanged) patientHooks().displayChanged();
}

void notifyPatientControls() {
    if (patientHooks().patientControlsChanged) patientHooks().patientControlsChanged();
}

} // namespace kelvora
