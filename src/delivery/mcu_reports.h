#pragma once
#include <string>

// The MCU's reports other than the run state: the elapsed time ("TM"), hardware errors ("ER")
// and the lock report ("SL"). Arguments are the text after the two-letter code.
namespace kelvora {

void onClockReport(const std::string& argument);
void onHardwareErrorReport(const std::string& argument);
void onLockReport();

// Minutes and seconds of a "TM" report.
struct ClockReport {
    int minutes = 0;
    int seconds = 0;
};
ClockReport parseClockReport(const std::string& argument);

} // namespace kelvora
