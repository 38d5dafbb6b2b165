#pragma once
#include <atomic>
#include <string>

namespace kelvora::sim {

// Joins two pseudo-terminals, linked at `programLink` and `simulatorLink`, byte for byte in both
// directions: a null-modem cable for programs that reach the simulator through two serial ports
// (Windows programs under Wine, whose COM ports map to device paths). A purge at either end drops
// what that end sent and the other has not read, as it does on one pseudo-terminal; a purge at
// the simulator's end (a new simulator) also drops what is still on its way to the program.
// Returns when `quit` is set (0) or on failure (1, the reason on standard error).
int runPtyRelay(const std::string& programLink, const std::string& simulatorLink,
                const std::atomic<bool>& quit);

} // namespace kelvora::sim
