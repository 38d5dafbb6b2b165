#pragma once
#include <functional>
#include <string>

#include "mcu/mcu_link.h"

// How the head catalogue and the power calculation reach the MCU and learn its run state. The
// start-up wiring hands the link over (connectPrescriptionToMcu) and the run control supplies the
// run state; until then commands go nowhere, the port counts as closed and the run state is 0
// (INVALID).
namespace kelvora {

struct McuAccess {
    McuLink* link = nullptr;
    std::function<int()> runState;
};

McuAccess& mcuAccess();

// Shorthands that tolerate a missing link.
void mcuSend(const std::string& command);
void mcuProbe();
bool mcuPortIsOpen();
int mcuRunState();

class PowerCalculation;

// Hands `link` to the prescription code and registers the head replies' handlers and, for "CR"
// and "VE", `power`'s.
void connectPrescriptionToMcu(McuLink& link, PowerCalculation& power);

} // namespace kelvora
