#pragma once
#include <string>

// Reading the MCU's elapsed-time report ("TM"); TreatmentRun handles it.
namespace kelvora {

// Minutes and seconds of a "TM" report (the text after its code).
struct ClockReport {
    int minutes = 0;
    int seconds = 0;
};
ClockReport parseClockReport(const std::string& argument);

} // namespace kelvora
