#pragma once
#include <string>
#include <vector>

#include "mcu/link_state.h"

// The reader thread: while a treatment runs it owns every read of the port, hands replies to a
// waiting exchange and dispatches the MCU's own reports on the UI thread.
namespace kelvora {

// Starts the thread (stopping a previous one first). Does nothing while the port is closed.
void startReaderThread(LinkState& link);
// Stops the thread cooperatively and waits for it (well under 100 ms). UI thread.
void stopReaderThread(LinkState& link);

// One piece of a report to dispatch, with the trace tag it is logged under ("" for none).
struct ReportPiece {
    std::string text;
    std::string tag;
};
// How one complete message is split into the reports it holds (reports the MCU ran together,
// head messages, hardware errors). Empty when the message is dropped.
std::vector<ReportPiece> splitReport(const std::string& message);

} // namespace kelvora
