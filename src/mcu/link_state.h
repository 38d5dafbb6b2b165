#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "mcu/owed_replies.h"
#include "mcu/reply_mailbox.h"
#include "mcu/reply_table.h"
#include "mcu/report_queue.h"
#include "mcu/serial_trace.h"
#include "mcu/version_check.h"
#include "platform/serial_port.h"

namespace kelvora {

// Bounds of one exchange (tests shorten them).
struct McuLinkTiming {
    int replyWaitMs = 5000; // from sending a frame until its reply begins (a slow unit takes seconds)
    int budgetMs = 14000;   // one exchange, re-sends included
    int idleMs = 1000;      // a reply whose bytes stop coming for this long will not complete
};

// Everything the link keeps, owned by one SerialMcuLink and handed to the parts of the link
// (exchange, port opening, reader thread). Only the reader thread reads the port while it runs;
// the mailbox, the owed replies, the report queue, the trace and the running flag are shared
// with it; the rest belongs to the UI thread.
struct LinkState {
    SerialPort port;
    std::string portName; // the listed name the port was opened under; "" for none
    std::string appTitle;
    unsigned repeatCount = 0;
    std::optional<std::string> lastFrame;
    bool biColourAllowed = true;
    McuVersion version;
    std::string reply; // the last exchange's accepted reply
    ReplyTable replies;
    SerialTrace trace;
    ReplyMailbox mailbox;
    OwedReplies owed;
    ReportQueue reports;
    McuLinkTiming timing;
    // A call and the calls its reply handlers make from inside it wait on the MCU for at most
    // timing.budgetMs in all, so a handler's commands cannot stretch the call past its bound.
    int callDepth = 0;
    std::chrono::milliseconds mcuTimeLeft{0};
    // Told which command waits for the MCU while it waits (`waiting`), and once when it is over;
    // the window paints meanwhile. `listening` is non-zero while it runs. UI thread.
    std::function<void(const std::string& command, bool waiting)> waitListener;
    int listening = 0;
    std::function<void()> linkLost;
    std::function<void()> fatalExit;

    std::atomic<bool> readerRunning{false};
    std::jthread reader; // last, so that it is joined before anything it reads goes away
};

} // namespace kelvora
