#pragma once
#include <functional>

#include "shell/configuration_form.h"

namespace kelvora {
class ControlStates;
class PatientSession;
class PrinterSelection;
class SerialMcuLink;
class TreatmentStatus;

// The Configuration dialog's view of the running program: the MCU link, the treatment's run
// state, the head catalogue, the printer selection, the patient index and the main window's controls.
// `requestExit` asks the main window to close.
ConfigurationServices configurationServices(const SerialMcuLink& mcu, const TreatmentStatus& treatment,
                                            PrinterSelection& printers, ControlStates& controls,
                                            PatientSession& patients, std::function<void()> requestExit);

} // namespace kelvora
