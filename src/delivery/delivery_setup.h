#pragma once

// Start-up of treatment delivery.
namespace kelvora {

// Registers the "ST", "PA", "SP", "TM", "ER" and "SL" handlers, the link-lost listener and the
// exit step that ends a running treatment. Once, before the greeting.
void installDelivery();

// The start-up commands: probe, "RM", "SP", probe, "VE", "LH", probe, "QU"; then the clock
// shows "00 00". Their replies set the run state, the version and the heads.
void greetMcu();

} // namespace kelvora
