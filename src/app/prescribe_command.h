#pragma once
#include "catalogue/gui/prescribe_dialog.h"

namespace kelvora::gui {
class MainWindow;
}

namespace kelvora {

class McuLink;

// The Prescribe Treatment dialog's links to the MCU, the patient records and run control.
gui::PrescribeHooks makePrescribeHooks(McuLink& mcu, gui::TutorHook tutor);

// "Prescribe treatment": dialog 118; an accepted treatment is logged in the patient's history.
void prescribeTreatment(gui::MainWindow& window, const gui::PrescribeHooks& hooks);

} // namespace kelvora
