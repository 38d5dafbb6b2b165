#pragma once

#include <functional>

#include "shell/gui/tutor_hook.h"
#include "shell/main_screen.h"

class QWidget;

namespace kelvora {
class PatientSession;
struct Prescription;
} // namespace kelvora

namespace kelvora::gui {

class MainWindow;

// The read-only View Prescription dialog on a prescription.
using ViewPrescriptionHook = std::function<void(QWidget* parent, const Prescription& prescription)>;

// The patient records of `session` behind the main window's patient and prescription panels: their texts, the
// slot buttons, and the commands of the patient buttons, whose dialogs open on `window`. `tutor`
// shows the help pages of the patient dialogs and the prescription's "Info..." page; `view` shows
// the current prescription for "View prescription" (without it, that it is not available).
MainView patientPanels(MainWindow& window, PatientSession& session, TutorHook tutor = {},
                       ViewPrescriptionHook view = {});

// The show/hide and enable rules of the patient buttons for the current patient.
void refreshPatientControls(MainScreen& screen, PatientSession& session);

} // namespace kelvora::gui
