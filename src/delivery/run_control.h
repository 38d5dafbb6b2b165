#pragma once
#include <string>

#include "mcu/report_codes.h"

// Treatment run control's ids and the reading of the run-state reports; TreatmentRun acts on them.
namespace kelvora {

// The treatment buttons' control ids.
inline constexpr int kEnableButton = 209;
inline constexpr int kPauseButton = 210;
inline constexpr int kEndTreatmentButton = 211;
// OnMcuStatus's id for the local end request (End Treatment, exit).
inline constexpr int kLocalEndRequest = 777;

// Reads the step (and the head flag) of an "ST" or "PA" report.
struct StepReport {
    int step = 0;
    int headFlag = 0;
};
StepReport parseStepReport(const std::string& argument, bool withHeadFlag);

} // namespace kelvora
