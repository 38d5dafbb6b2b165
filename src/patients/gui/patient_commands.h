#pragma once

namespace kelvora::gui {

class MainWindow;

// Puts the patient records behind the main window's patient and prescription panels: their
// texts, the slot buttons, and the commands of the patient buttons.
void installPatientCommands(MainWindow& window);

// The show/hide and enable rules of the patient buttons for the current patient.
void refreshPatientControls();

} // namespace kelvora::gui
