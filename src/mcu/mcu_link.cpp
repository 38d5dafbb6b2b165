/*
 * Keeps one process-wide LinkState behind detail::link() and offers free functions to select,
 * open, query, close and reset the MCU serial port. SelectMcuPort turns the ini port name into an
 * index and calls OpenMcuPort. OpenMcuPort loops over opening, configuring and greeting the port
 * until the MCU answers with a prompt or the user stops. closeMcuPort stops the reader thread
 * before it sends the closing commands. resetMcuLink returns every field to its starting value.
 */
#include "mcu/mcu_link.h"

#include <thread>

#include "mcu/link_state.h"
#include "mcu/reader_thread.h"
#include "mcu/serial_log.h"
#include "platform/prompter.h"
#include "shell/app_ini.h"
#include "shell/error_log.h"
#include "shell/exit_path.h"
#include "shell/string_table.h"

namespace kelvora {
namespace detail {
// A function-local static is built on the first call, and every caller in this file then shares
// that one state.
LinkState& link() {
    static LinkState state;
    return state;
}
} // namespace detail

using detail::link;

namespace {

constexpr const char* kNoPort = "NO PORT";
constexpr const char* kNotAnswering =
    "Unable to communicate with Kelvora Main Controller. Please check connection.";

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

Message linkMessage(const std::string& text, MessageIcon icon, MessageButtons buttons, bool topmost) {
    Message m;
    m.text = text;
    m.caption = link().appTitle;
    m.icon = icon;
    m.buttons = buttons;
    m.topmost = topmost;
    return m;
}

// A configuration step failed: reported once, not retried.
void configurationFailed(const std::string& what, bool topmost) {
    link().port.close();
    prompter().show(linkMessage(what, MessageIcon::Error, MessageButtons::Ok, topmost));
    ErrorLog(0, "SerialPort", what);
}

} // namespace

// Searches the port names in order. For example, a name equal to McuPortNames[2] gives 2, and an
// unknown name gives 0, which the callers here treat as no port.
unsigned mcuPortIndex(const std::string& name) {
    for (unsigned i = 0; i < kMcuPortCount; ++i)
        if (name == McuPortNames[i]) return i;
    return 0;
}

// Only indices 1 to 4 have an ini device key. Index 0 and any other value give an empty path.
std::string mcuDevicePath(unsigned index) {
    switch (index) {
    case 1:
        return readIni(ini::Com1Device);
    case 2:
        return readIni(ini::Com2Device);
    case 3:
        return readIni(ini::Com3Device);
    case 4:
        return readIni(ini::Com4Device);
    default:
        return {};
    }
}

void SelectMcuPort() {
    auto& L = link();
    // The flag makes closeMcuPort an exit step only once, however often SelectMcuPort runs.
    if (!L.exitStepRegistered) {
        addExitStep(ExitStep::ClosePort, closeMcuPort);
        L.exitStepRegistered = true;
    }
    setSerialLogOn(readIni(ini::Mcu) == "log");
    std::string name = readIni(ini::Port);
    // The "NO PORT" sentinel is replaced by the first listed name. After the open attempt, the
    // name at the resolved index is written back, so the sentinel is not read again.
    const bool defaulted = name == kNoPort;
    if (defaulted) name = McuPortNames[1];
    L.portIndex = mcuPortIndex(name);
    // Index 0 means no port, so nothing is opened and the link stays closed.
    if (L.portIndex != 0) OpenMcuPort();
    if (defaulted) writeIni(ini::Port, McuPortNames[L.portIndex]);
}

void SaveMcuPort(unsigned index) {
    // An out-of-range index is stored as entry 0.
    if (index >= kMcuPortCount) index = 0;
    writeIni(ini::Port, McuPortNames[index]);
}

void OpenMcuPort() {
    auto& L = link();
    for (;;) {
        // The title is reloaded on every pass because each message shown by the retries below uses
        // it as its caption.
        L.appTitle = LoadString(1);
        if (L.portIndex == 0) return;
        int osError = 0;
        const SerialOpenResult opened = L.port.open(mcuDevicePath(L.portIndex), &osError);
        if (opened == SerialOpenResult::NotFound) {
            prompter().show(
                linkMessage("Selected COM port is either in use by another application \r or is not "
                            "supported -- Select another COM port.",
                            MessageIcon::Error, MessageButtons::Ok, true));
            ErrorLog(0, "SerialPort", "Invalid communication port");
            return;
        }
        if (opened != SerialOpenResult::Ok) return; // busy or refused: silently without MCU

        L.port.purge();
        const SerialConfigResult configured = L.port.configure();
        if (configured == SerialConfigResult::GetStateFailed) {
            configurationFailed("GetCommState failed with error", true);
            return;
        }
        if (configured == SerialConfigResult::SetStateFailed) {
            configurationFailed("SetCommState failed with error", true);
            return;
        }
        L.port.setTimeouts(SerialTimeouts{}); // first phase: reads return at once

        // Greeting.
        L.port.writeAll("\r");
        sleepMs(150);
        const std::string greeting = L.port.readAvailable(4096, false);
        if (!greeting.empty()) {
            // Only the last byte decides: a trailing '>' is the MCU's prompt.
            if (greeting.back() == '>') {
                sleepMs(150);
                WriteRead("ET");
                L.readerRunning = false;
                sleepMs(150);
                SerialTimeouts second;
                second.immediate = false;
                // From here on, reads no longer return at once.
                L.port.setTimeouts(second);
                return;
            }
            // Text came back without a prompt. The port is closed and the user is asked; Yes
            // resets the silence counter and restarts from the open.
            L.port.close();
            ErrorLog(
                0, "Serial Port",
                "Unable to communicate with Kelvora Main Controller (electrical connection). Please check "
                "connection.");
            if (prompter().show(linkMessage(LoadString(282), MessageIcon::Question, MessageButtons::YesNo,
                                            true)) == MessageAnswer::Yes) {
                L.repeatCount = 0;
                continue;
            }
            prompter().show(linkMessage(LoadString(283), MessageIcon::Error, MessageButtons::Ok, true));
            return;
        }
        L.port.close();
        // Post-increment: starting from 0, silent greetings with before = 0 to 9 are only logged
        // and retried. The eleventh one (before = 10) asks the user.
        const unsigned before = L.repeatCount++;
        if (before < 10) {
            ErrorLog(0, "Serial Port", kNotAnswering);
            continue;
        }
        if (prompter().show(linkMessage(LoadString(46), MessageIcon::Question, MessageButtons::YesNo,
                                        true)) == MessageAnswer::Yes) {
            L.repeatCount = 0;
            continue;
        }
        // No leaves the loop with the port already closed.
        prompter().show(linkMessage(LoadString(24), MessageIcon::Error, MessageButtons::Ok, true));
        ErrorLog(0, "Serial Port", kNotAnswering);
        return;
    }
}

const std::string& mcuReply() {
    return link().reply;
}
bool mcuPortOpen() {
    return link().port.isOpen();
}
unsigned mcuPortIndex() {
    return link().portIndex;
}
bool biColourAllowed() {
    return link().biColourAllowed;
}
unsigned mcuVersionMajor() {
    return link().versionMajor;
}
unsigned mcuVersionMinor() {
    return link().versionMinor;
}
unsigned mcuRepeatCount() {
    return link().repeatCount;
}

void setMcuLinkLostListener(std::function<void()> listener) {
    link().linkLost = std::move(listener);
}
void setMcuFatalExitRequest(std::function<void()> request) {
    link().fatalExit = std::move(request);
}
void setMcuLinkTiming(const McuLinkTiming& timing) {
    link().timing = timing;
}

// The reader thread is stopped first so that the exchanges here read the port themselves. The
// closing commands go out only on an open port, but lastFrame is cleared either way.
void closeMcuPort() {
    auto& L = link();
    StopReaderThread();
    if (L.port.isOpen()) {
        WriteRTS();
        WriteRead("SA");
        L.port.purge();
        L.port.close();
    }
    L.lastFrame.reset();
}

// The reader stops before the port closes, so it never reads a closed port. The rest puts every
// field back to its default.
void resetMcuLink() {
    StopReaderThread();
    auto& L = link();
    L.port.close();
    L.portIndex = 0;
    L.appTitle.clear();
    L.repeatCount = 0;
    L.lastFrame.reset();
    L.biColourAllowed = true;
    L.versionMajor = L.versionMinor = 0;
    L.reply.clear();
    L.mailbox.close();
    L.linkLost = nullptr;
    L.fatalExit = nullptr;
    L.timing = McuLinkTiming{};
    L.exitStepRegistered = false;
    setSerialLogOn(false);
}

} // namespace kelvora
