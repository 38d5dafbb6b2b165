#pragma once
#include <functional>

namespace kelvora {

class ControlStates;
struct Prescription;

// What the patient records need from the main window and from treatment delivery. Each session
// holds its own, filled by the program at start-up. An empty function does nothing (or answers 0).
struct PatientHooks {
    std::function<void()> patientControlsChanged;              // enabled state of the patient buttons
    std::function<void()> displayChanged;                      // the patient and prescription panels
    ControlStates* controls = nullptr;                         // the main window's
    std::function<unsigned()> treatmentClockSeconds;           // elapsed time of the treatment clock
    std::function<int()> runningStep;                          // step the treatment is at, 1-based
    std::function<void()> resetRunningStep;                    // back to step 1
    std::function<void(const Prescription&)> sendPrescription; // upload to the MCU

    // Redraws the main window's patient and prescription panels (slot buttons included).
    void notifyPrescriptionDisplay() const {
        if (displayChanged) displayChanged();
    }
    void notifyPatientControls() const {
        if (patientControlsChanged) patientControlsChanged();
    }
};

} // namespace kelvora
