#pragma once
#include <functional>
#include <string>

// The serial link to the Main Controller Unit: port selection and opening with the greeting, and
// the synchronous command exchange. Everything here runs on the user-interface thread.
namespace kelvora {

// The only port names offered or accepted; index 0 means no port.
inline constexpr const char* McuPortNames[5] = {"<none>", "COM1", "COM2", "COM3", "COM4"};
inline constexpr unsigned kMcuPortCount = 5;

// Index of `name` in McuPortNames (exact, case-sensitive); 0 when absent.
unsigned mcuPortIndex(const std::string& name);
// The device path behind port index 1..4 ("serial devices" section); "" for 0.
std::string mcuDevicePath(unsigned index);

// Called once by the main window's creation, before anything else goes to the MCU: reads the
// "serial interface" keys, opens the port and greets the MCU (asking the user on failure), and
// registers the port's exit step. Afterwards mcuPortOpen() tells whether the MCU answered.
void SelectMcuPort();
// Writes "serial interface" / "Port" = McuPortNames[index] (Configuration dialog).
void SaveMcuPort(unsigned index);
// Opens the port at the current index and greets the MCU; success shows as mcuPortOpen().
void OpenMcuPort();

// Sends one command (without the carriage return) and handles its reply: re-sends, follow-ups,
// dispatch through the reply table, version check for "VE". A no-op while the port is closed.
// Bounded: returns within 15 s whatever the MCU does.
void WriteRead(const std::string& command);
// Sends a bare carriage return and reads the prompt back.
void WriteRTS();

// The reply text of the last WriteRead (what its dispatch saw); callers may read it afterwards.
const std::string& mcuReply();

bool mcuPortOpen();
unsigned mcuPortIndex();
bool biColourAllowed();
unsigned mcuVersionMajor();
unsigned mcuVersionMinor();
bool serialLogOn();
unsigned mcuRepeatCount();

// Called on the UI thread after the link was given up, so the treatment buttons can be refreshed.
void setMcuLinkLostListener(std::function<void()> listener);
// The main window's destroy request, used when the exchange can no longer go on at all; the
// program then leaves through its normal exit path.
void setMcuFatalExitRequest(std::function<void()> request);

// The exit step (also registered by SelectMcuPort): stops the reader, sends the probe and "SA",
// purges and closes the port.
void closeMcuPort();

// Bounds of one exchange (tests shorten the first).
struct McuLinkTiming {
    int replyWindowMs = 1000; // from sending a frame until its reply must be complete
    int budgetMs = 14000;     // one WriteRead, re-sends included; then the last resort (program exit)
};
void setMcuLinkTiming(const McuLinkTiming& timing);

// Forgets all link state and closes the port (tests).
void resetMcuLink();

} // namespace kelvora
