#pragma once
#include <functional>
#include <string>

// How the head catalogue and the power calculation reach the MCU and learn its run state. The
// program wires these to the serial link and the run control at start-up; until then commands go
// nowhere, the port counts as closed and the run state is 0 (INVALID).
namespace kelvora {

struct McuAccess {
    std::function<void(const std::string& command)> writeRead; // reply is dispatched by the link
    std::function<void()> writeRts;
    std::function<bool()> portOpen;
    std::function<int()> runState;
    std::function<bool()> biColourAllowed; // the link's version decision
};

McuAccess& mcuAccess();

void mcuSend(const std::string& command);
void mcuProbe();
bool mcuPortIsOpen();
int mcuRunState();

// Wires the access to the serial link and registers the head and calculation reply handlers.
// The run state stays with whoever keeps it (the run control sets mcuAccess().runState).
void connectPrescriptionToMcu();

} // namespace kelvora
