#include "app/patient_wiring.h"

#include <utility>

#include "patients/backups.h"
#include "patients/history_file.h"
#include "patients/patient_deletion.h"
#include "patients/patient_hooks.h"
#include "patients/patient_index.h"
#include "shell/exit_path.h"
#include "shell/gui/main_window.h"
#include "shell/main_screen.h"

namespace kelvora {

void connectPatientRecords(ExitPath& exit, MainScreen& screen) {
    exit.add(ExitStep::ClosePatientFiles, [] { closePatientFile(); });
    exit.add(ExitStep::OfferBackup, [] { offerBackupAndWaitAtExit(); });
    finishInterruptedDeletions();
    screen.startupQueries.patientIndexAvailable = [] { return indexAvailable(); };
}

void connectPatientPanels(gui::MainWindow& window, gui::TutorHook tutor, gui::ViewPrescriptionHook view) {
    MainScreen& screen = window.mainScreen();
    screen.view = gui::patientPanels(window, std::move(tutor), std::move(view));
    patientHooks().controls = &screen.controls;
    patientHooks().displayChanged = [&screen] { screen.refresh(); };
    patientHooks().patientControlsChanged = [&screen] {
        gui::refreshPatientControls(screen);
        screen.refresh();
    };
    gui::refreshPatientControls(screen);
    QObject::connect(&window, &QObject::destroyed, [] {
        patientHooks().controls = nullptr;
        patientHooks().displayChanged = {};
        patientHooks().patientControlsChanged = {};
    });
}

} // namespace kelvora
