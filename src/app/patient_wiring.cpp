#include "app/patient_wiring.h"

#include <utility>

#include "patients/backups.h"
#include "patients/history_file.h"
#include "patients/patient_deletion.h"
#include "patients/patient_hooks.h"
#include "patients/patient_index.h"
#include "shell/exit_path.h"
#include "shell/logo_close.h"
#include "shell/main_view.h"

namespace kelvora {

void connectPatientRecords(ExitPath& exit) {
    exit.add(ExitStep::ClosePatientFiles, [] { closePatientFile(); });
    exit.add(ExitStep::OfferBackup, [] { offerBackupAndWaitAtExit(); });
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
