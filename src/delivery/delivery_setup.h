#pragma once

#include "mcu/mcu_link.h"

// Start-up of treatment delivery.
namespace kelvora {

// Hands `link` to delivery and registers the "ST", "PA", "SP", "TM", "ER" and "SL" handlers on
// it, and the exit step that ends a running treatment. Once, before the greeting. The link's
// owner tells onMcuLinkLost() when the link is given up.
void installDelivery(McuLink& link);

// The start-up commands: probe, "RM", "SP", probe, "VE", "LH", probe, "QU"; then the clock
// shows "00 00". Their replies set the run state, the version and the heads.
void greetMcu();

} // namespace kelvora
