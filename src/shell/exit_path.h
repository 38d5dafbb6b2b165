#pragma once
#include <functional>
#include <map>

namespace kelvora {

// The ordered steps of leaving the program. Each subsystem's step is added where the program is
// wired; the main window runs them once, in this order, however the exit was asked for.
enum class ExitStep {
    StopTreatment = 1, // stop the reader thread and end a running treatment
    ClosePort = 2,     // "SA", purge and close the MCU port
    ClosePatientFiles = 3,
    SavePrinter = 4,
    OfferBackup = 5,
    FreeBuffers = 6,
};

class ExitPath {
public:
    void add(ExitStep step, std::function<void()> action);
    // Runs every step in order; a second call does nothing.
    void run();

private:
    std::multimap<int, std::function<void()>> steps_;
    bool ran_ = false;
};

} // namespace kelvora
