#pragma once
#include <string>

#include "mcu/link_state.h"

// Choosing, opening and greeting the MCU's port, and closing it at exit.
namespace kelvora {

// The only port names offered or accepted; "<none>" means no port.
inline constexpr const char* McuPortNames[5] = {"<none>", "COM1", "COM2", "COM3", "COM4"};
inline constexpr unsigned kMcuPortCount = 5;

// What the link reads of the settings, once, at start-up.
struct McuPortSettings {
    std::string name;   // a listed port name, "" for none
    std::string device; // the device behind it ("serial devices" section)
    bool trace = false; // "serial interface" / "MCU" = "log"
};

// Reads the "serial interface" keys and the device of the chosen port. A missing "Port" key
// means COM1 and is written back.
McuPortSettings readMcuPortSettings();
// Writes "serial interface" / "Port" = `name` when it is a listed name, "<none>" otherwise.
bool saveMcuPortName(const std::string& name);

// Opens the port and greets the MCU, asking the user on failure; success shows as an open port.
void openMcuPort(LinkState& link, const McuPortSettings& settings);
// The exit step: stops the reader, sends the probe and "SA", purges and closes the port.
void closeMcuPort(LinkState& link);

} // namespace kelvora
