#pragma once

// The handler ids the reply table gives the MCU's replies and reports; a handler learns from its
// id which of several codes it was called for.
namespace kelvora {

inline constexpr int kReportVersion = 1500;     // "VE"
inline constexpr int kReportRunning = 209;      // "ST": a treatment runs
inline constexpr int kReportPaused = 210;       // "PA": paused at a step
inline constexpr int kReportStopped = 211;      // "SP": stopped
inline constexpr int kReportHeadVersion = 1;    // "HI"
inline constexpr int kReportHeadParameters = 2; // "FP"
inline constexpr int kReportHeadCrunch = 3;     // "DP"
inline constexpr int kReportHeadSource = 4;     // "SS"
inline constexpr int kReportHeadList = 5;       // "LH"
inline constexpr int kReportCalculation = 119;  // "CR"
inline constexpr int kReportAmbientLight = 1;   // "AL"
inline constexpr int kReportOnThreshold = 2;    // "LN"
inline constexpr int kReportOffThreshold = 3;   // "LF"
inline constexpr int kReportCurrentCold = 4;    // "IN"
inline constexpr int kReportOpticalMonitor = 5; // "OI"
inline constexpr int kReportHeadSettings = 6;   // "HC"
inline constexpr int kReportNone = 0;           // the codes that need no id

} // namespace kelvora
