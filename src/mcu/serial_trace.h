#pragma once
#include <atomic>
#include <mutex>
#include <string>

namespace kelvora {

// The serial trace "KelvoraMCU.txt" in the working directory, written only while it is on
// ("serial interface" / "MCU" = "log"). Safe from any thread.
class SerialTrace {
public:
    void setOn(bool on) { on_.store(on); }
    bool on() const { return on_.load(); }
    // Appends one entry when the trace is on.
    void log(const std::string& text, const std::string& tag);

private:
    std::atomic<bool> on_{false};
    std::mutex fileMutex_;
};

// One entry as formatted, "[y/m/d h:mm] tag [text] \n", cut to 511 bytes; on disk each "\n"
// becomes "\r\n", as a text-mode file has it.
std::string formatSerialLogEntry(const std::string& text, const std::string& tag);

} // namespace kelvora
