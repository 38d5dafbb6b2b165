#include "delivery/treatment_upload.h"

#include "delivery/delivery_hooks.h"
#include "delivery/delivery_view.h"
#include "delivery/run_control.h"
#include "delivery/step_commands.h"
#include "delivery/treatment_status.h"
#include "prescription/head_names.h"
#include "prescription/head_select.h"
#include "prescription/patient_factor.h"
#include "prescription/treatment_records.h"
#include "shell/control_states.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

bool gSent = false;

// The window repaints between commands so that a long upload never looks frozen.
void send(const std::string& command) {
    deliveryLink().writeRead(command);
    deliveryView().repaintNow();
}

void setSlotButtons(bool on) {
    for (int id = 198; id <= 200; ++id) mainControls().setEnabled(id, on);
}

int factorPercent() {
    const auto& f = deliveryHooks().factorPercent;
    return f ? f() : 100;
}

} // namespace

UploadState& uploadState() {
    static UploadState state;
    return state;
}

bool treatmentSent() {
    return gSent;
}

void forgetTreatmentSent() {
    gSent = false;
}

bool keepsPrescribedPause(const std::string& head, const std::string* nextHead) {
    if (!nextHead || head.empty() || !isBiColourName(head) || !isBiColourName(*nextHead)) return false;
    const std::size_t n = head.size() - 1;
    return nextHead->size() >= n && nextHead->compare(0, n, head, 0, n) == 0;
}

void SendTreatmentName(int first, int second, const std::string& treatmentName) {
    if (first == 0) deliveryLink().writeRts();
    send(naCommand(first, second, treatmentName));
}

void SendStepParameters(Prescription& prescription, std::size_t index) {
    TreatmentStep& step = prescription.steps[index];
    const TreatmentStep* next =
        index + 1 < prescription.steps.size() ? &prescription.steps[index + 1] : nullptr;
    const std::uint16_t duration = scaledDuration(step.durationSeconds, factorPercent());

    // The MCU knows one head of the red laser probe family.
    replaceQxR160(step.headName);
    std::string lookup = step.headName;
    selectHead(lookup);

    if (isBiColourName(step.headName)) {
        send(hsCommand(modelCode(step.headName)));
        send(wsCommand(isRedHead(step.headName)));
    } else {
        send(hsCommand(step.headName));
    }
    send(duCommand(duration));

    if (!keepsPrescribedPause(step.headName, next ? &next->headName : nullptr)) step.autoPause = 1;
    send(esCommand(next ? 1 + (step.autoPause ? 1 : 0) : 0));

    send(msCommand(step.mode));
    if (step.mode == kModulation) {
        send(wfCommand(step.waveform));
        send(frCommand(step.frequencyOrTimeOn));
        send(dyCommand(step.dutyOrTimeOff));
    } else if (step.mode == kPulsed) {
        send(poCommand(step.frequencyOrTimeOn));
        send(pfCommand(step.dutyOrTimeOff));
    }
    send(amCommand(step.percentPower));

    auto& upload = uploadState();
    upload.stepNumber += 1;
    send(storeStepCommand(upload.storeToRam, upload.stepNumber));
}

void SendTreatment() {
    Prescription& prescription = currentPrescription();
    auto& upload = uploadState();
    auto& status = treatmentStatus();
    upload.stepNumber = 0;
    upload.storeToRam = true;
    status.setPendingAcks(1);
    refreshTreatmentButtons();
    if (deliveryLink().portOpen()) {
        status.setStatusText("Sending treatment parameters...");
        deliveryView().repaintNow();
    }
    SendTreatmentName(0, 0, prescription.treatmentName);
    setSlotButtons(false);
    for (std::size_t i = 0; i < prescription.steps.size(); ++i) SendStepParameters(prescription, i);
    upload.stepNumber = 0;
    status.setPendingAcks(0);
    if (deliveryLink().portOpen()) {
        status.setStatusText(LoadString(239));
        deliveryLink().writeRead("ET");
    }
    setSlotButtons(true);
    status.resetClock();
    gSent = true;
    refreshTreatmentButtons();
}

} // namespace kelvora
