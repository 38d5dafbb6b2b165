#pragma once
#include "patients/gui/patient_commands.h"
#include "shell/gui/tutor_hook.h"

namespace kelvora {
class ExitPath;
class MainScreen;
class PatientSession;

// Opens the patient records at start-up: deletions a crash interrupted are finished or undone,
// exit closes the patient files and offers the backup, and "Existing..." is offered only with an
// index to choose from.
void connectPatientRecords(ExitPath& exit, MainScreen& screen, PatientSession& patients);

// Puts the patient records of `patients` behind `window`'s patient and prescription panels
// (gui::patientPanels) and lets a change of patient refresh the patient buttons and the panels (until the
// window goes).
void connectPatientPanels(gui::MainWindow& window, PatientSession& patients, gui::TutorHook tutor = {},
                          gui::ViewPrescriptionHook view = {});

} // namespace kelvora
