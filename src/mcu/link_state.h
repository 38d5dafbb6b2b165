#pragma once
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "mcu/mcu_link.h"
#include "mcu/reply_mailbox.h"
#include "platform/serial_port.h"

// The one link of the process, shared by the files of the link. Only the reader thread reads the
// port while it runs; everything else here belongs to the UI thread.
namespace kelvora::detail {

struct LinkState {
    SerialPort port;
    unsigned portIndex = 0;
    std::string appTitle;
    unsigned repeatCount = 0;
    std::optional<std::string> lastFrame;
    bool biColourAllowed = true;
    unsigned versionMajor = 0;
    unsigned versionMinor = 0;
    std::string reply;

    std::jthread reader;
    std::atomic<bool> readerRunning{false};
    ReplyMailbox mailbox;

    std::function<void()> linkLost;
    std::function<void()> fatalExit;
    McuLinkTiming timing;
    bool exitStepRegistered = false;
};

LinkState& link();

// Repeat tracking of a frame just written.
void trackRepeat(const std::string& frame);
// The re-send rule's counting; false when the link was given up.
bool countResend(const std::string& frame, bool topmost);
// Purges, logs, tells the user (string 24), closes the port and refreshes the buttons.
void giveLinkUp(bool topmost);
// Messages the reader took that no exchange consumed: dispatched as unsolicited.
void dispatchUnsolicited(const std::string& message);

} // namespace kelvora::detail
