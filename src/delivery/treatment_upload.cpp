/*
 * Uploads a prescription to the MCU. SendTreatment sends the name, then each step through
 * sendStepCommands, then "ET", and keeps the status line, the pending-ack mask and the buttons
 * current throughout. UploadState numbers the steps as they go out.
 */
#include "delivery/treatment_upload.h"

#include "delivery/step_commands.h"
#include "delivery/treatment_run.h"
#include "mcu/mcu_link.h"
#include "prescription/head_names.h"
#include "prescription/heads.h"
#include "prescription/patient_factor.h"
#include "prescription/prescription_slots.h"
#include "shell/control_states.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

void setSlotButtons(ControlStates& c, bool on) {
    // Controls 198 to 200 are switched together: off while the steps go out, and on again
    // afterwards.
    for (int id = 198; id <= 200; ++id) c.setEnabled(id, on);
}

} // namespace

bool keepsPrescribedPause(const std::string& head, const std::string* nextHead) {
    if (!nextHead || head.empty() || !isBiColourName(head) || !isBiColourName(*nextHead)) return false;
    // The next head must match this one in every character except this one's last.
    const std::size_t n = head.size() - 1;
    return nextHead->size() >= n && nextHead->compare(0, n, head, 0, n) == 0;
}

// The window repaints between commands so that a long upload never looks frozen.
void TreatmentRun::send(const std::string& command) {
    link_.writeRead(command);
    view().repaintNow();
}

void TreatmentRun::SendTreatmentName(int first, int second, const std::string& treatmentName) {
    if (first == 0) link_.writeRts();
    send(naCommand(first, second, treatmentName));
}

void sendStepCommands(McuLink& link, Heads& heads, UploadState& upload, Prescription& prescription,
                      std::size_t index, int factorPercent, const std::function<void()>& afterCommand) {
    const auto put = [&](const std::string& command) {
        link.writeRead(command);
        if (afterCommand) afterCommand();
    };
    TreatmentStep& step = prescription.steps[index];
    const TreatmentStep* next =
        index + 1 < prescription.steps.size() ? &prescription.steps[index + 1] : nullptr;
    const std::uint16_t duration = scaledDuration(step.durationSeconds, factorPercent);

    // The MCU knows one head of the red laser probe family.
    replaceQxR160(step.headName);
    // selectHead works on a copy, so step.headName keeps the name that replaceQxR160 left.
    std::string lookup = step.headName;
    heads.selectHead(lookup);

    // A bi-colour head sends its model code plus a colour command, red or not; any other head
    // sends its name.
    if (isBiColourName(step.headName)) {
        put(hsCommand(modelCode(step.headName)));
        put(wsCommand(heads.isRedHead(step.headName)));
    } else {
        put(hsCommand(step.headName));
    }
    put(duCommand(duration));

    // Unless keepsPrescribedPause holds, the step is made to pause at its end, and this change
    // stays in the prescription.
    if (!keepsPrescribedPause(step.headName, next ? &next->headName : nullptr)) step.autoPause = 1;
    // ES is 0 for the last step, 1 for any other step, or 2 when that step pauses.
    put(esCommand(next ? 1 + (step.autoPause ? 1 : 0) : 0));

    put(msCommand(step.mode));
    // Both modes reuse frequencyOrTimeOn and dutyOrTimeOff; any other mode sends neither set.
    if (step.mode == kModulation) {
        put(wfCommand(step.waveform));
        put(frCommand(step.frequencyOrTimeOn));
        put(dyCommand(step.dutyOrTimeOff));
    } else if (step.mode == kPulsed) {
        put(poCommand(step.frequencyOrTimeOn));
        put(pfCommand(step.dutyOrTimeOff));
    }
    put(amCommand(step.percentPower));

    // The count is raised before SR/SE, so the first step after a reset to 0 goes out as 01.
    upload.stepNumber += 1;
    put(storeStepCommand(upload.storeToRam, upload.stepNumber));
}

void TreatmentRun::SendStepParameters(Prescription& prescription, std::size_t index) {
    sendStepCommands(link_, heads_, upload_, prescription, index, host_.factorPercent(),
                     [this] { view().repaintNow(); });
}

void TreatmentRun::SendTreatment() {
    Prescription& prescription = prescriptions_.currentPrescription();
    upload_.stepNumber = 0;
    upload_.storeToRam = true;
    // A non-zero mask marks parameters in flight; refreshTreatmentButtons disables the buttons
    // while it is set.
    status_.setPendingAcks(1);
    refreshTreatmentButtons();
    if (link_.portOpen()) {
        status_.setStatusText("Sending treatment parameters...");
        view().repaintNow();
    }
    SendTreatmentName(0, 0, prescription.treatmentName);
    setSlotButtons(screen_.controls, false);
    for (std::size_t i = 0; i < prescription.steps.size(); ++i) SendStepParameters(prescription, i);
    upload_.stepNumber = 0;
    status_.setPendingAcks(0);
    if (link_.portOpen()) {
        status_.setStatusText(LoadString(239));
        link_.writeRead("ET");
    }
    setSlotButtons(screen_.controls, true);
    status_.resetClock();
    sent_ = true;
    refreshTreatmentButtons();
}

} // namespace kelvora
