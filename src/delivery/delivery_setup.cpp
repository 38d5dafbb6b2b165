/*
 * Wires treatment delivery into the MCU link and the rest of the program, then opens the
 * conversation with the unit. installDelivery registers the reply handlers, the exit step and the
 * hook functions that patients and head selection call back through. greetMcu writes through
 * deliveryLink(), so it reaches the real unit only after installDelivery has stored the link;
 * before that, every command goes to the do-nothing link.
 */
#include "delivery/delivery_setup.h"

#include "delivery/delivery_hooks.h"
#include "delivery/mcu_reports.h"
#include "delivery/run_control.h"
#include "delivery/treatment_status.h"
#include "delivery/treatment_upload.h"
#include "patients/history_logging.h"
#include "patients/patient_factors.h"
#include "patients/patient_hooks.h"
#include "patients/patient_index.h"
#include "prescription/mcu_access.h"
#include "shell/exit_path.h"

namespace kelvora {

void installDelivery(McuLink& link) {
    // The three run-state codes share one handler; OnMcuStatus receives the reply id to tell them
    // apart.
    for (const char* code : {"ST", "PA", "SP"})
        link.registerReplyHandler(code,
                                  [](int id, const std::string& argument) { OnMcuStatus(id, argument); });
    link.registerReplyHandler("TM", [](int, const std::string& argument) { onClockReport(argument); });
    link.registerReplyHandler("ER",
                              [](int, const std::string& argument) { onHardwareErrorReport(argument); });
    link.registerReplyHandler("SL", [](int, const std::string&) { onLockReport(); });
    addExitStep(ExitStep::StopTreatment, [] { stopTreatmentForExit(); });
    auto& hooks = deliveryHooks();
    // From here on deliveryLink() returns this link instead of the do-nothing fallback.
    hooks.link = &link;
    hooks.logApplication = [] { logApplication(); };
    hooks.prescriptionDisplayChanged = [] { notifyPrescriptionDisplay(); };
    // Without a selected patient there is no factor to apply.
    hooks.factorPercent = [] { return currentPatientCode() ? resultingFactor() : 100; };
    auto& patients = patientHooks();
    patients.treatmentClockSeconds = [] { return treatmentStatus().elapsedSeconds(); };
    patients.runningStep = [] { return treatmentStatus().currentStep(); };
    // Resetting puts the running step back to 1, the first step.
    patients.resetRunningStep = [] { treatmentStatus().setCurrentStep(1); };
    // The prescription argument is not passed on; sending goes through SendTreatment.
    patients.sendPrescription = [](const Prescription&) { SendTreatment(); };
    // Head selection asks the MCU about unknown heads only while no treatment runs.
    mcuAccess().runState = [] { return static_cast<int>(treatmentStatus().state()); };
}

void greetMcu() {
    auto& channel = deliveryLink();
    // Each probe opens a group of read commands, giving three groups: "RM" and "SP", then "VE" and
    // "LH", then "QU".
    channel.writeRts();
    channel.writeRead("RM");
    channel.writeRead("SP");
    channel.writeRts();
    channel.writeRead("VE");
    channel.writeRead("LH");
    channel.writeRts();
    channel.writeRead("QU");
    // The clock reset and the button refresh run right after the commands are written, without
    // waiting for any reply.
    treatmentStatus().resetClock();
    refreshTreatmentButtons();
}

} // namespace kelvora
