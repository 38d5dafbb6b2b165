/*
 * Builds the Prescribe Treatment dialog's hooks from the catalogue, the power calculation, the MCU
 * link, run control and the patient session, and runs that command from the main window. After the
 * dialog closes, whatever it returned, the treatment buttons, patient controls and screen are
 * refreshed.
 */
#include "app/prescribe_command.h"

#include "delivery/treatment_run.h"
#include "mcu/mcu_link.h"
#include "patients/gui/patient_commands.h"
#include "patients/history_logging.h"
#include "patients/patient_session.h"
#include "shell/gui/main_window.h"

namespace kelvora {

gui::PrescribeHooks makePrescribeHooks(CatalogueSession& catalogue, PowerCalculation& power, McuLink& mcu,
                                       TreatmentRun& run, const PatientSession& patients,
                                       gui::TutorHook tutor) {
    gui::PrescribeHooks hooks;
    hooks.catalogue = &catalogue;
    hooks.setup.power = &power;
    hooks.tutor = std::move(tutor);
    hooks.setup.mcu = &mcu;
    hooks.setup.patientSelected = [&patients] { return patients.currentPatientCode().has_value(); };
    // The new prescription is sent as a prescription chosen from the history is.
    hooks.setup.accepted = [&run] { run.selectPrescription(); };
    return hooks;
}

void prescribeTreatment(gui::MainWindow& window, const gui::PrescribeHooks& hooks, TreatmentRun& run,
                        PatientSession& patients) {
    // Only a result of 1 logs the prescription; any other result skips the log but not the
    // refreshes below.
    if (gui::runPrescribeTreatment(&window, hooks) == 1) logPrescription(patients, true);
    run.refreshTreatmentButtons();
    gui::refreshPatientControls(window.mainScreen(), patients);
    window.mainScreen().refresh();
}

} // namespace kelvora
