#pragma once
#include <functional>
#include <string>

#include "mcu/link_state.h"
#include "mcu/mcu_link.h"
#include "mcu/port_open.h"

namespace kelvora {

// The program's link to the MCU over a serial line (a real tty, or a pseudo-terminal in tests).
// Created once at start-up and passed by reference; it owns the port, the reader thread, the
// reply table, the trace, the version and the repeat count. Destroying it stops the reader and
// closes the port without a word to the MCU (closePort() is the orderly end).
class SerialMcuLink final : public McuLink {
public:
    SerialMcuLink() = default;
    ~SerialMcuLink() override;
    SerialMcuLink(const SerialMcuLink&) = delete;
    SerialMcuLink& operator=(const SerialMcuLink&) = delete;

    std::string writeRead(const std::string& command) override;
    void writeRts() override;
    const std::string& lastReply() const override { return s_.reply; }
    bool portOpen() const override { return s_.port.isOpen(); }
    unsigned versionMajor() const override { return s_.version.major; }
    unsigned versionMinor() const override { return s_.version.minor; }
    bool biColourAllowed() const override { return s_.biColourAllowed; }
    bool registerReplyHandler(const std::string& code, ReplyHandler handler) override;
    void startReader() override;
    void stopReader() override;
    bool readerRunning() const override { return s_.readerRunning.load(); }

    // Start-up: reads the port settings once, opens the port and greets the MCU (asking the user
    // on failure). Afterwards portOpen() tells whether the MCU answered.
    void selectPort();
    // Opens the given port and greets the MCU.
    void openPort(const McuPortSettings& settings);
    // The exit step: stops the reader, sends the probe and "SA", purges and closes the port.
    void closePort();

    // The listed port name the link was opened under ("" for none).
    const std::string& portName() const { return s_.portName; }
    unsigned repeatCount() const { return s_.repeatCount; }
    bool traceOn() const { return s_.trace.on(); }
    const ReplyTable& replies() const { return s_.replies; }

    // Called on the UI thread after the link was given up, so the treatment buttons can be refreshed.
    void setLinkLostListener(std::function<void()> listener) { s_.linkLost = std::move(listener); }
    // The main window's destroy request, used when the exchange can no longer go on at all.
    void setFatalExitRequest(std::function<void()> request) { s_.fatalExit = std::move(request); }
    void setTiming(const McuLinkTiming& timing) { s_.timing = timing; }
    // Called on the UI thread while a command (or the probe, "") waits for the MCU, every few
    // tens of milliseconds with `waiting` true, and once with false when the wait is over. It may
    // paint; a command it sends is refused.
    void setWaitListener(std::function<void(const std::string& command, bool waiting)> listener) {
        s_.waitListener = std::move(listener);
    }

private:
    LinkState s_;
};

} // namespace kelvora
