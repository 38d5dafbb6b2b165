/*
 * Adapts the patient session to a treatment run in both directions: PatientRunHost answers the
 * run's calls from the current patient, and connectTreatmentRun fills the session's hooks and the
 * head code's run-state query with lambdas reading the run, and adds an exit step that stops it.
 * Those lambdas hold `run` by reference, so it must outlive their use.
 */
#include "app/treatment_run_wiring.h"

#include "delivery/treatment_run.h"
#include "patients/history_logging.h"
#include "patients/patient_factors.h"
#include "patients/patient_session.h"
#include "prescription/heads.h"
#include "shell/exit_path.h"

namespace kelvora {

void PatientRunHost::logApplication() {
    kelvora::logApplication(patients_);
}

int PatientRunHost::factorPercent() {
    // Example: with no patient code the run gets 100; otherwise it gets the patient's resulting
    // factor.
    return patients_.currentPatientCode() ? resultingFactor(patients_.currentPatient()) : 100;
}

void PatientRunHost::prescriptionDisplayChanged() {
    patients_.hooks().notifyPrescriptionDisplay();
}

void connectTreatmentRun(TreatmentRun& run, ExitPath& exit, PatientSession& session) {
    exit.add(ExitStep::StopTreatment, [&run] { run.stopTreatmentForExit(); });
    PatientHooks& patients = session.hooks();
    patients.treatmentClockSeconds = [&run] { return run.status().elapsedSeconds(); };
    patients.runningStep = [&run] { return run.status().currentStep(); };
    patients.resetRunningStep = [&run] { run.status().setCurrentStep(1); };
    patients.sendPrescription = [&run](const Prescription&) { run.SendTreatment(); };
    // Head selection asks the MCU about unknown heads only while no treatment runs.
    session.heads().mcuAccess().runState = [&run] { return static_cast<int>(run.status().state()); };
}

} // namespace kelvora
