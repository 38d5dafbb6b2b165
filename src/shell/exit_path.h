#pragma once
#include <functional>

namespace kelvora {

// The ordered steps of leaving the program. Each subsystem registers the step it owns; the
// main window runs them once, in this order, however the exit was asked for.
enum class ExitStep {
    StopTreatment = 1, // stop the reader thread and end a running treatment
    ClosePort = 2,     // "SA", purge and close the MCU port
    ClosePatientFiles = 3,
    SavePrinter = 4,
    OfferBackup = 5,
    FreeBuffers = 6,
};

void addExitStep(ExitStep step, std::function<void()> action);
// Runs every registered step in order; a second call does nothing.
void runExitPath();
// Forgets the steps and the "already run" mark (tests).
void resetExitPath();

} // namespace kelvora
