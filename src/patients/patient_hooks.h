#pragma once
#include <functional>
#include <optional>
#include <string>

namespace kelvora {

class CommentPrompter;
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
    CommentPrompter* commentPrompter = nullptr;                // none: no comment is asked for
    // The Save As dialog for the "prompt" backup's archive (a native path; nothing when cancelled).
    std::function<std::optional<std::string>()> chooseBackupArchive;

    // Redraws the main window's patient and prescription panels (slot buttons included).
    void notifyPrescriptionDisplay() const {
        if (displayChanged) displayChanged();
    }
    void notifyPatientControls() const {
        if (patientControlsChanged) patientControlsChanged();
    }
};

} // namespace kelvora
