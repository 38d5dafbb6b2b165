#pragma once
#include <atomic>
#include <memory>
#include <string>

namespace kelvora::sim {

// Joins two pseudo-terminals, linked at a program's path and a simulator's path, byte for byte in
// both directions: a null-modem cable for programs that reach the simulator through two serial
// ports (Windows programs under Wine, whose COM ports map to device paths). A purge at either end
// drops what that end sent and the other has not read, as it does on one pseudo-terminal, so a
// new simulator's purge keeps an earlier one's bytes from its program.
class PtyRelay {
public:
    PtyRelay();
    ~PtyRelay();
    PtyRelay(const PtyRelay&) = delete;
    PtyRelay& operator=(const PtyRelay&) = delete;

    // Makes both pseudo-terminals and their links. False on failure (the reason on standard error).
    bool open(const std::string& programLink, const std::string& simulatorLink);
    // Passes bytes until `quit` is set.
    void run(const std::atomic<bool>& quit);

    struct End; // one pseudo-terminal

private:
    std::unique_ptr<End> program_;
    std::unique_ptr<End> simulator_;
};

} // namespace kelvora::sim
