/*
 * Reads the MCU port choice from the ini and opens the link in a loop of steps: open the device,
 * configure the line, send a carriage return, and classify what comes back. A prompt ends the loop
 * after the "ET" exchange and the switch to second-phase read time-outs. Stray text or silence
 * closes the port and loops again; silence is retried quietly up to kSilentGreetings times before
 * the user decides. closeMcuPort stops the reader thread before its own exchanges, so the port has
 * only one reader.
 */
#include "mcu/port_open.h"

#include <cstdio>
#include <thread>

#include "mcu/exchange.h"
#include "mcu/reader_thread.h"
#include "platform/prompter.h"
#include "shell/app_ini.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

constexpr const char* kNoPort = "NO PORT";
constexpr const char* kNotAnswering =
    "Unable to communicate with Kelvora Main Controller. Please check connection.";
// Silent greetings retried before the user is asked.
constexpr unsigned kSilentGreetings = 10;

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Starts at 1, so entry 0 is never listed: a name stored as entry 0 reads back as no port.
bool listed(const std::string& name) {
    for (unsigned i = 1; i < kMcuPortCount; ++i)
        if (name == McuPortNames[i]) return true;
    return false;
}

// Compares the port name with each ini entry's key field, not its value; no match gives an empty
// path.
std::string devicePath(const std::string& name) {
    for (const IniString& key : {ini::Com1Device, ini::Com2Device, ini::Com3Device, ini::Com4Device})
        if (name == key.key) return readIni(key);
    return {};
}

Message linkMessage(const LinkState& L, const std::string& text, MessageIcon icon, MessageButtons buttons) {
    Message m;
    m.text = text;
    m.caption = L.appTitle;
    m.icon = icon;
    m.buttons = buttons;
    m.topmost = true;
    return m;
}

// Only Yes counts; any other answer is false.
bool askYesNo(const LinkState& L, int stringId) {
    return prompter().show(linkMessage(L, LoadString(stringId), MessageIcon::Question,
                                       MessageButtons::YesNo)) == MessageAnswer::Yes;
}

// A configuration step failed: reported once, not retried.
void configurationFailed(LinkState& L, const std::string& what) {
    L.port.close();
    prompter().show(linkMessage(L, what, MessageIcon::Error, MessageButtons::Ok));
    ErrorLog(0, "SerialPort", what);
}

// False when the port could not be opened (a missing device is reported, a busy one is not).
bool openDevice(LinkState& L, const std::string& device) {
    int osError = 0;
    const SerialOpenResult opened = L.port.open(device, &osError);
    if (opened == SerialOpenResult::NotFound) {
        prompter().show(linkMessage(L,
                                    "Selected COM port is either in use by another application \r or is not "
                                    "supported -- Select another COM port.",
                                    MessageIcon::Error, MessageButtons::Ok));
        ErrorLog(0, "SerialPort", "Invalid communication port");
    } else if (opened == SerialOpenResult::NoPermission) {
        // The device is there but belongs to a group the user is not in: say how to fix that.
        char text[1024];
        // The loaded string is the format, with the device path and the port name as its
        // arguments. Text longer than the 1024-byte buffer is cut off.
        std::snprintf(text, sizeof text, LoadString(904).c_str(), device.c_str(), L.portName.c_str());
        prompter().show(linkMessage(L, text, MessageIcon::Error, MessageButtons::Ok));
        ErrorLog(osError, "SerialPort", "No permission to open " + device);
    }
    // Results other than Ok, NotFound and NoPermission return false with no message.
    return opened == SerialOpenResult::Ok;
}

bool configureLine(LinkState& L) {
    L.port.purge();
    const SerialConfigResult configured = L.port.configure();
    if (configured == SerialConfigResult::GetStateFailed) {
        configurationFailed(L, "GetCommState failed with error");
        return false;
    }
    if (configured == SerialConfigResult::SetStateFailed) {
        configurationFailed(L, "SetCommState failed with error");
        return false;
    }
    L.port.setTimeouts(SerialTimeouts{}); // first phase: reads return at once
    return true;
}

enum class Greeting { Prompt, TextWithoutPrompt, Silence };

// Waits 150 ms, then takes whatever has arrived, up to 4096 bytes, in one read that returns at
// once. Only the last byte tells a prompt from other text.
Greeting greet(LinkState& L) {
    L.port.writeAll("\r");
    sleepMs(150);
    const std::string answer = L.port.readAvailable(4096, false);
    if (answer.empty()) return Greeting::Silence;
    return answer.back() == '>' ? Greeting::Prompt : Greeting::TextWithoutPrompt;
}

// The MCU answered: end its transmission and switch to the second-phase read time-outs.
void finishGreeting(LinkState& L) {
    sleepMs(150);
    writeRead(L, "ET");
    L.readerRunning = false;
    sleepMs(150);
    SerialTimeouts second;
    second.immediate = false;
    L.port.setTimeouts(second);
}

// Something answers, but not as the MCU does. True when the user asks to try again.
bool retryAfterBadGreeting(LinkState& L) {
    L.port.close();
    ErrorLog(0, "Serial Port",
             "Unable to communicate with Kelvora Main Controller (electrical connection). Please check "
             "connection.");
    if (askYesNo(L, 282)) {
        L.repeatCount = 0;
        return true;
    }
    prompter().show(linkMessage(L, LoadString(283), MessageIcon::Error, MessageButtons::Ok));
    return false;
}

// Nothing answers: retried quietly a few times, then the user decides. True to try again.
bool retryAfterSilence(LinkState& L) {
    L.port.close();
    // repeatCount is not reset when openMcuPort starts. Starting from 0, ten silent greetings (0
    // to 9) are only logged; the eleventh asks the user.
    if (L.repeatCount++ < kSilentGreetings) {
        ErrorLog(0, "Serial Port", kNotAnswering);
        return true;
    }
    if (askYesNo(L, 46)) {
        L.repeatCount = 0;
        return true;
    }
    prompter().show(linkMessage(L, LoadString(24), MessageIcon::Error, MessageButtons::Ok));
    ErrorLog(0, "Serial Port", kNotAnswering);
    return false;
}

} // namespace

McuPortSettings readMcuPortSettings() {
    McuPortSettings s;
    s.trace = readIni(ini::Mcu) == "log";
    std::string name = readIni(ini::Port);
    // The "NO PORT" sentinel is replaced by the first listed name and saved at once, so later
    // reads find a real name.
    if (name == kNoPort) {
        name = McuPortNames[1];
        writeIni(ini::Port, name);
    }
    // An unlisted name leaves name and device empty, so openMcuPort returns without opening
    // anything.
    if (!listed(name)) return s;
    s.name = name;
    s.device = devicePath(name);
    return s;
}

bool saveMcuPortName(const std::string& name) {
    // Returns whether the ini write succeeded; an unlisted name is stored as entry 0.
    return writeIni(ini::Port, listed(name) ? name : McuPortNames[0]);
}

void openMcuPort(LinkState& L, const McuPortSettings& settings) {
    // The trace switch and port name are set even when no port will be opened.
    L.trace.setOn(settings.trace);
    L.portName = settings.name;
    L.appTitle = LoadString(1);
    if (settings.name.empty()) return;
    for (;;) {
        if (!openDevice(L, settings.device)) return;
        if (!configureLine(L)) return;
        switch (greet(L)) {
        case Greeting::Prompt:
            finishGreeting(L);
            return;
        case Greeting::TextWithoutPrompt:
            if (!retryAfterBadGreeting(L)) return;
            // break only leaves the switch, and the loop reopens the device from the start.
            break;
        case Greeting::Silence:
            if (!retryAfterSilence(L)) return;
            break;
        }
    }
}

// The reader stops first so that writeRts and writeRead can read the replies themselves. The
// closing commands need an open port, but lastFrame is cleared either way.
void closeMcuPort(LinkState& L) {
    stopReaderThread(L);
    if (L.port.isOpen()) {
        writeRts(L);
        writeRead(L, "SA");
        L.port.purge();
        L.port.close();
    }
    L.lastFrame.reset();
}

} // namespace kelvora
