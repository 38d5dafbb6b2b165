#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace kelvora::sim {

// The simulator's end of the serial line. On POSIX it is the master side of a pseudo-terminal
// made here, and the program opens its slave. On Windows no pseudo-terminal can be made in
// process: the simulator holds COM2, which a null-modem pair (or, under Wine, the relay of
// kelvora-mcu-sim) joins to COM1, the port the program opens.
//
// Threads: one thread reads while others write; close() may come from any thread.
class SimLine {
public:
    SimLine();
    ~SimLine();
    SimLine(const SimLine&) = delete;
    SimLine& operator=(const SimLine&) = delete;

    // Opens the line, with what is still waiting on it dropped. False (with the reason) on failure.
    bool open(std::string* error);
    // The device goes away (a pseudo-terminal: the program's side sees a hang-up).
    void close();
    bool isOpen() const;
    // The device the program opens ("/dev/pts/N", or "COM1").
    const std::string& programDevice() const { return programDevice_; }

    // Up to `max` received bytes, waiting at most `waitMs` for the first; "" when none came.
    std::string read(std::size_t max, int waitMs);
    // Bytes taken (possibly fewer than `n`); 0 when the line takes none for now; -1 when it failed.
    long write(const char* bytes, std::size_t n);

    // Called on the simulator's thread before it starts: pacing sleeps a millisecond at a time.
    static void prepareThread();

private:
    struct Device;
    std::unique_ptr<Device> device_;
    std::string programDevice_;
};

} // namespace kelvora::sim
