#pragma once
#include <string>

#include "mcu/report_codes.h"

// Treatment run control: the MCU is the authority on the run state; the buttons only send
// requests and its "ST", "PA" and "SP" reports change the state, the status line, the buttons and
// the head-status dialog. Everything here runs on the user-interface thread.
namespace kelvora {

// The treatment buttons' control ids.
inline constexpr int kEnableButton = 209;
inline constexpr int kPauseButton = 210;
inline constexpr int kEndTreatmentButton = 211;
// OnMcuStatus's id for the local end request (End Treatment, exit).
inline constexpr int kLocalEndRequest = 777;

// kReportRunning, kReportPaused, kReportStopped (argument: the report after its code), or
// kLocalEndRequest.
void OnMcuStatus(int id, const std::string& argument);

void onEnablePressed();
void onPausePressed();
void onEndTreatmentPressed();

// Enable, Pause and End Treatment from the run state; all disabled while parameters are being
// sent, without a known state, without a usable prescription or without a link.
void refreshTreatmentButtons();

// A patient or one of the patient's prescription slots was chosen: refuses bi-colour steps the
// MCU cannot run, sends a usable prescription, refreshes the buttons and the display.
void selectPrescription();

// The link was given up: a running treatment can no longer be controlled from here, so the
// treatment buttons go off and the rest of the window becomes usable again.
void onMcuLinkLost();

// Exit: stops the reader thread and ends a running treatment at the MCU.
void stopTreatmentForExit();

// Reads the step (and the head flag) of an "ST" or "PA" report.
struct StepReport {
    int step = 0;
    int headFlag = 0;
};
StepReport parseStepReport(const std::string& argument, bool withHeadFlag);

} // namespace kelvora
