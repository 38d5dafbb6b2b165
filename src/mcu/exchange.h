#pragma once
#include <string>

#include "mcu/link_state.h"

// The command exchange: one command and its reply at a time, on the UI thread.
namespace kelvora {

// Sends `command` (without its carriage return) and handles the reply; see McuLink::writeRead.
// Returns the accepted reply, also left in link.reply.
std::string writeRead(LinkState& link, const std::string& command);
// Sends a bare carriage return and reads the prompt back.
void writeRts(LinkState& link);

// Purges, logs, tells the user (string 24), closes the port and tells the link-lost listener.
void giveLinkUp(LinkState& link, bool topmost);
// A message no exchange consumed: traced and queued for its dispatch as a report on the UI thread.
void dispatchUnsolicited(LinkState& link, const std::string& message);
// Dispatches the queued reports now, in their order. UI thread.
void dispatchQueuedReports(LinkState& link);

} // namespace kelvora
