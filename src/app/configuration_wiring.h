#pragma once
#include <functional>

#include "shell/gui/tutor_hook.h"

class QWidget;

namespace kelvora {
class PatientSession;
class PrinterSelection;
class SerialMcuLink;
class TreatmentStatus;
namespace gui {
class MainWindow;
}

// What the CONFIG command reaches in the rest of the program.
struct ConfigurationWiring {
    const SerialMcuLink& mcu;
    const TreatmentStatus& treatment;
    PrinterSelection& printers;
    PatientSession& patients;
    std::function<void(QWidget* owner)> professionalUnit; // dialog 126; empty until it exists
    gui::TutorHook tutor;                                 // Help; empty until it exists
};

// Makes CONFIG open the Configuration dialog (one at a time; a second press raises it).
void installConfigurationCommand(gui::MainWindow& window, const ConfigurationWiring& wiring);

} // namespace kelvora
