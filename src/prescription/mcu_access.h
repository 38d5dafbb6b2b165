#pragma once
#include <functional>
#include <string>

#include "mcu/mcu_link.h"

// How the head catalogue, the power calculation and the head-parameter dialogs reach the MCU and
// learn its run state. The start-up wiring hands the link over (connectPrescriptionToMcu) and the
// run control supplies the run state.
namespace kelvora {

struct McuAccess {
    McuLink* link = nullptr;
    std::function<int()> runState;
};

class Heads;
class PowerCalculation;

// Hands `link` to `heads` and registers the head replies' handlers and, for "CR" and "VE",
// `power`'s.
void connectPrescriptionToMcu(McuLink& link, Heads& heads, PowerCalculation& power);

} // namespace kelvora
