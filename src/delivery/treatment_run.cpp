/*
 * Wires a TreatmentRun to the MCU link. The constructor hooks its report handlers, the destructor
 * unhooks them, and greetMcu sends the start-up commands.
 */
#include "delivery/treatment_run.h"

#include "mcu/mcu_link.h"

namespace kelvora {
namespace {
// This must list every code the constructor registers, because the handlers capture this and the
// destructor clears only these codes.
constexpr const char* kReportCodes[] = {"ST", "PA", "SP", "TM", "ER", "SL"};
}

TreatmentRun::TreatmentRun(McuLink& link, Heads& heads, RunHost& host, MainScreen& screen,
                           PrescriptionSlots& prescriptions)
    : link_(link), heads_(heads), host_(host), screen_(screen), prescriptions_(prescriptions) {
    // The three run-state reports share OnMcuStatus, which tells them apart by the id the link
    // passes.
    for (const char* code : {"ST", "PA", "SP"})
        link_.registerReplyHandler(
            code, [this](int id, const std::string& argument) { OnMcuStatus(id, argument); });
    link_.registerReplyHandler("TM", [this](int, const std::string& argument) { onClockReport(argument); });
    link_.registerReplyHandler("ER",
                               [this](int, const std::string& argument) { onHardwareErrorReport(argument); });
    link_.registerReplyHandler("SL", [this](int, const std::string&) { onLockReport(); });
}

TreatmentRun::~TreatmentRun() {
    for (const char* code : kReportCodes) link_.registerReplyHandler(code, nullptr);
}

void TreatmentRun::greetMcu() {
    link_.writeRts();
    link_.writeRead("RM");
    link_.writeRead("SP");
    link_.writeRts();
    link_.writeRead("VE");
    link_.writeRead("LH");
    link_.writeRts();
    link_.writeRead("QU");
    status_.resetClock();
    refreshTreatmentButtons();
}

} // namespace kelvora
