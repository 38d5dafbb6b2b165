#pragma once
#include <string>

#include "mcu/reply_table.h"

// What the rest of the program may do with the MCU. The program passes one SerialMcuLink
// (serial_link.h) by reference to whoever talks to the MCU; tests pass a recorder or a link on a
// pseudo-terminal. Every call here runs on the user-interface thread.
namespace kelvora {

class McuLink {
public:
    virtual ~McuLink() = default;

    // Sends one command (without its carriage return) and handles its reply: re-sends, the
    // follow-ups, dispatch through the reply table, the version check for "VE". Returns the reply
    // that was accepted ("" when none came or the port is closed); lastReply() keeps it until the
    // next command. Bounded: returns within 15 s whatever the MCU does.
    virtual std::string writeRead(const std::string& command) = 0;
    // Sends a bare carriage return and waits for the MCU's prompt (the probe).
    virtual void writeRts() = 0;
    virtual const std::string& lastReply() const = 0;

    virtual bool portOpen() const = 0;
    // The firmware version of the last "VE" reply (0.0 until one came).
    virtual unsigned versionMajor() const = 0;
    virtual unsigned versionMinor() const = 0;
    // Whether the firmware can run bi-colour arrays (true until a "VE" reply says otherwise).
    virtual bool biColourAllowed() const = 0;

    // Installs the handler of the replies and reports with `code` ("ST", "HI", ...); false for a
    // code outside the table. Handlers run on the UI thread.
    virtual bool registerReplyHandler(const std::string& code, ReplyHandler handler) = 0;

    // The reader thread owns every read of the port while a treatment runs.
    virtual void startReader() = 0;
    virtual void stopReader() = 0;
    virtual bool readerRunning() const = 0;
};

} // namespace kelvora
