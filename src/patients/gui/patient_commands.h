#pragma once

#include "shell/gui/tutor_hook.h"

namespace kelvora::gui {

class MainWindow;

// Puts the patient records behind the main window's patient and prescription panels: their
// texts, the slot buttons, and the commands of the patient buttons. `tutor` shows the help pages of
// the patient dialogs and the prescription's "Info..." page.
void installPatientCommands(MainWindow& window, TutorHook tutor = {});

// The show/hide and enable rules of the patient buttons for the current patient.
void refreshPatientControls();

} // namespace kelvora::gui
