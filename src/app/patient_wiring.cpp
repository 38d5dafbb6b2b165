#include "app/patient_wiring.h"

#include <utility>

#include "patients/backups.h"
#include "patients/patient_deletion.h"
#include "patients/patient_hooks.h"
#include "patients/patient_index.h"
#include "shell/logo_close.h"
#include "shell/main_view.h"

namespace kelvora {

void connectPatientRecords() {
    registerPatientExitSteps();
    finishInterruptedDeletions();
    startupQueries().patientIndexAvailable = [] { return indexAvailable(); };
}

void connectPatientPanels(gui::MainWindow& window, gui::TutorHook tutor, gui::ViewPrescriptionHook view) {
    mainView() = gui::patientPanels(window, std::move(tutor), std::move(view));
    patientHooks().patientControlsChanged = [] {
        gui::refreshPatientControls();
        refreshMainView();
    };
    gui::refreshPatientControls();
}

} // namespace kelvora
