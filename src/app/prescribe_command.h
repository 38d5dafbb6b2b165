#pragma once
#include "catalogue/gui/prescribe_dialog.h"

namespace kelvora::gui {
class MainWindow;
}

namespace kelvora {

class McuLink;
class PatientSession;
class TreatmentRun;

// The Prescribe Treatment dialog's links to the MCU, the patient records and run control.
gui::PrescribeHooks makePrescribeHooks(CatalogueSession& catalogue, PowerCalculation& power, McuLink& mcu,
                                       TreatmentRun& run, const PatientSession& patients,
                                       gui::TutorHook tutor);

// "Prescribe treatment": dialog 118; an accepted treatment is logged in the patient's history.
void prescribeTreatment(gui::MainWindow& window, const gui::PrescribeHooks& hooks, TreatmentRun& run,
                        PatientSession& patients);

} // namespace kelvora
