/*
 * Joins the patient session to the rest of the program in two steps: connectPatientRecords sets
 * the exit steps, finishes interrupted deletions and answers the start-up query for an index, and
 * connectPatientPanels fills the main screen's view and points the session's hooks at that
 * screen's controls and refresh. The hooks keep references to the screen, so they only hold while
 * the window lives.
 */
#include "app/patient_wiring.h"

#include <utility>

#include "patients/backups.h"
#include "patients/patient_deletion.h"
#include "patients/patient_session.h"
#include "shell/exit_path.h"
#include "shell/gui/main_window.h"
#include "shell/main_screen.h"

namespace kelvora {

void connectPatientRecords(ExitPath& exit, MainScreen& screen, PatientSession& patients) {
    exit.add(ExitStep::ClosePatientFiles, [&patients] { patients.closePatientFile(); });
    exit.add(ExitStep::OfferBackup, [&patients] { offerBackupAndWaitAtExit(patients); });
    finishInterruptedDeletions(patients);
    screen.startupQueries.patientIndexAvailable = [&patients] { return patients.indexAvailable(); };
}

void connectPatientPanels(gui::MainWindow& window, PatientSession& patients, gui::TutorHook tutor,
                          gui::ViewPrescriptionHook view) {
    MainScreen& screen = window.mainScreen();
    screen.view = gui::patientPanels(window, patients, std::move(tutor), std::move(view));
    PatientHooks& hooks = patients.hooks();
    hooks.controls = &screen.controls;
    hooks.displayChanged = [&screen] { screen.refresh(); };
    hooks.patientControlsChanged = [&screen, &patients] {
        gui::refreshPatientControls(screen, patients);
        screen.refresh();
    };
    gui::refreshPatientControls(screen, patients);
    // Emptied when the window is destroyed, so a later patient change does not reach into a screen
    // that no longer exists.
    QObject::connect(&window, &QObject::destroyed, [&hooks] {
        hooks.controls = nullptr;
        hooks.displayChanged = {};
        hooks.patientControlsChanged = {};
    });
}

} // namespace kelvora
