#pragma once
#include <string>

namespace kelvora {

// The serial trace "KelvoraMCU.txt" in the working directory, written only while the trace is on
// ("serial interface" / "MCU" = "log"). Safe from any thread.
void SerialLog(const std::string& text, const std::string& tag);

// One entry as formatted, "[y/m/d h:mm] tag [text] \n", cut to 511 bytes; on disk each "\n"
// becomes "\r\n", as a text-mode file has it.
std::string formatSerialLogEntry(const std::string& text, const std::string& tag);

void setSerialLogOn(bool on);

} // namespace kelvora
