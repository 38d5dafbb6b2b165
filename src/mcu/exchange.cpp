#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "mcu/link_state.h"
#include "mcu/mcu_link.h"
#include "mcu/reader_thread.h"
#include "mcu/reply_table.h"
#include "mcu/serial_log.h"
#include "mcu/version_check.h"
#include "platform/prompter.h"
#include "platform/ui_thread.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {
namespace detail {

using Clock = std::chrono::steady_clock;
namespace {

constexpr std::size_t kReplyBufferSize = 4096;
constexpr const char* kNotAnswering =
    "Unable to communicate with Kelvora Main Controller. Please check connection.";

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
bool contains(const std::string& s, const std::string& what) {
    return s.find(what) != std::string::npos;
}
bool endsWithPrompt(const std::string& s) {
    return !s.empty() && s.back() == '>';
}

std::string reissuedText(const std::string& command, const std::string& reply, int attempts) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%s [%s] [%d]", command.c_str(), reply.c_str(), attempts);
    return buf;
}

// While the reader runs, an exchange takes its reply from the reader's mailbox; messages it did
// not consume are dispatched as unsolicited when it ends.
class ReplySource {
public:
    ReplySource() : viaReader_(link().readerRunning.load()) {
        auto& L = link();
        if (viaReader_) {
            L.mailbox.open();
            return;
        }
        // Whole messages already waiting came before this command: reports, or replies given up
        // on. They are dispatched as reports, never taken for this command's reply.
        while (L.port.promptWaiting()) dispatchUnsolicited(L.port.readAvailable(kReplyBufferSize, true));
    }
    ~ReplySource() {
        if (!viaReader_) return;
        for (const std::string& m : link().mailbox.close()) dispatchUnsolicited(m);
    }
    ReplySource(const ReplySource&) = delete;
    ReplySource& operator=(const ReplySource&) = delete;

    // The first part of a reply: waits for the prompt until `until`; on time-out returns what did
    // arrive (possibly nothing).
    std::string first(std::size_t max, Clock::time_point until) {
        auto& L = link();
        if (viaReader_) return L.mailbox.take(max, until);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        L.port.waitForPrompt(std::max(left, std::chrono::milliseconds(0)));
        return L.port.readAvailable(max, false);
    }
    // A continuation, under the second-phase read time-outs.
    std::string next(std::size_t max) {
        auto& L = link();
        if (viaReader_) {
            const int ms = std::min<int>(10 * static_cast<int>(max) + 10, L.timing.replyWindowMs);
            return L.mailbox.take(max, Clock::now() + std::chrono::milliseconds(ms));
        }
        return L.port.read(max);
    }
    // Drops what is waiting of a reply that will not complete.
    void discard() {
        auto& L = link();
        if (viaReader_)
            L.mailbox.clear();
        else
            L.port.purge();
    }

private:
    bool viaReader_;
};

// The exchange cannot go on at all: the program ends through its normal exit path.
void lastResort(const std::string& command, int attempts) {
    auto& L = link();
    ErrorLog(0, "Serial Cmd Re-issued", reissuedText(command, L.reply, attempts));
    L.reply.clear();
    Message m;
    m.text = "Error occured while communicating with MCU.  Kelvora application will now exit.";
    m.caption = "*** Serial Communication Error ***";
    m.icon = MessageIcon::Error;
    prompter().show(m);
    StopReaderThread();
    L.port.close();
    if (L.fatalExit) uiThread().post(L.fatalExit);
}

} // namespace

void trackRepeat(const std::string& frame) {
    auto& L = link();
    if (!L.lastFrame) {
        L.lastFrame = frame;
        L.repeatCount = 0;
    } else if (*L.lastFrame == frame) {
        ++L.repeatCount;
    } else {
        L.lastFrame = frame;
        L.repeatCount = 0;
    }
}

bool countResend(const std::string& frame, bool topmost) {
    auto& L = link();
    if (frame.rfind("DD", 0) == 0) {
        L.repeatCount = 0; // "DD" never gives the link up
        return true;
    }
    const unsigned before = L.repeatCount++;
    if (before >= 10) {
        giveLinkUp(topmost);
        return false;
    }
    return true;
}

void giveLinkUp(bool topmost) {
    auto& L = link();
    StopReaderThread();
    L.port.purge();
    ErrorLog(0, "Serial Port", kNotAnswering);
    Message m;
    m.text = LoadString(24);
    m.caption = L.appTitle;
    m.icon = MessageIcon::Error;
    m.topmost = topmost;
    prompter().show(m);
    L.port.close();
    if (L.linkLost) L.linkLost();
}

void dispatchUnsolicited(const std::string& message) {
    for (const ReportPiece& piece : splitReport(message)) {
        if (!piece.tag.empty()) SerialLog(piece.text, piece.tag);
        uiThread().post([text = piece.text] { ReplyDispatch(text); });
    }
}

} // namespace detail

using detail::Clock;
using detail::link;

void WriteRead(const std::string& command) {
    using namespace detail;
    auto& L = link();
    L.reply.clear();
    if (!L.port.isOpen()) {
        L.biColourAllowed = true;
        return;
    }
    const std::string frame = command + "\r";
    const std::string prefix = command.substr(0, 2);
    ReplySource source;

    L.port.writeAll(frame);
    trackRepeat(frame);
    const std::size_t readSize = frame.size() + 20;
    if (command == "ET") {
        sleepMs(20);
        if (serialLogOn()) SerialLog(command, "WriteET:");
        return;
    }

    const auto budgetEnd = Clock::now() + std::chrono::milliseconds(L.timing.budgetMs);
    auto windowEnd = Clock::now() + std::chrono::milliseconds(L.timing.replyWindowMs);
    int attempts = 0;
    bool efSeen = false;
    // R1 then R2; false when the link was given up.
    auto resend = [&](bool topmost) {
        L.port.writeAll(frame);
        sleepMs(50);
        windowEnd = Clock::now() + std::chrono::milliseconds(L.timing.replyWindowMs);
        return countResend(frame, topmost);
    };

    for (;;) {
        if (!L.port.isOpen()) return;
        if (L.port.hungUp()) { // the device is gone: nothing will ever answer
            giveLinkUp(true);
            return;
        }
        // Past the budget only a command that never gives the link up ("DD") can still be here:
        // the exchange's last resort, as when its attempts run out.
        if (Clock::now() >= budgetEnd) {
            lastResort(command, attempts);
            return;
        }
        L.reply = source.first(readSize, windowEnd);
        if (L.reply.empty()) {
            if (L.port.hungUp()) continue;
            // The prompt wait has already waited out the reply window, so every empty read re-sends.
            ++attempts;
            if (attempts % 100 == 0)
                ErrorLog(0, "Serial Cmd Re-issued", reissuedText(command, L.reply, attempts));
            if (attempts == 1000) {
                lastResort(command, attempts);
                return;
            }
            if (command == "SA") return;
            if (!resend(false)) return;
            continue;
        }

        bool abandoned = false;
        while (!endsWithPrompt(L.reply)) {
            if (Clock::now() >= windowEnd || L.reply.size() >= kReplyBufferSize) {
                abandoned = true;
                break;
            }
            ++attempts;
            if (serialLogOn()) SerialLog(L.reply, "WriteRead:IncompleteBuffer");
            sleepMs(20);
            const std::string more = source.next(readSize);
            if (!more.empty()) {
                if (prefix != "EF") {
                    L.reply += more;
                } else if (!contains(L.reply, "EF")) {
                    L.reply = more;
                } else {
                    L.reply = "EF>";
                    efSeen = true;
                }
            } else if (prefix == "EF") {
                L.reply.clear();
                if (!resend(true)) return;
            }
        }
        if (abandoned) { // a stream without the prompt: drop it and ask again
            ErrorLog(0, "Serial Cmd Re-issued", reissuedText(command, L.reply, attempts));
            source.discard();
            L.reply.clear();
            if (!resend(true)) return;
            continue;
        }

        if (serialLogOn()) {
            char trace[512];
            std::snprintf(trace, sizeof trace, "%s %s [%d]", command.c_str(), L.reply.c_str(), attempts);
            SerialLog(trace, "WriteRead:Complete");
        }
        if (contains(L.reply, "ER0:ERROR COMMAND") && (!contains(L.reply, command) || command == "VE")) {
            ErrorLog(0, "Serial Cmd Re-issued", reissuedText(command, L.reply, attempts));
            L.reply.clear();
            if (!resend(true) || efSeen) return;
            continue;
        }
        if (L.reply.size() <= 1) {
            L.reply.clear();
            if (!resend(true) || efSeen) return;
            continue;
        }
        break;
    }

    if (contains(L.reply, "LH?")) {
        L.port.writeAll("ET\r");
        return;
    }
    if (contains(L.reply, "SU")) {
        L.port.writeAll("ET\r");
        sleepMs(100);
        WriteRTS();
        L.port.writeAll("SP\r");
        sleepMs(50);
        return;
    }
    // The handlers may send commands of their own, which reuse the reply buffer.
    const std::string reply = L.reply;
    ReplyDispatch(reply);
    if (contains(command, "VE")) applyVersionCheck(reply);
}

void WriteRTS() {
    using namespace detail;
    auto& L = link();
    if (!L.port.isOpen()) return;
    ReplySource source;
    const std::string frame = "\r";
    L.port.writeAll(frame);
    trackRepeat(frame);
    sleepMs(20);
    std::string text = source.next(4096);
    while (!text.empty() && !endsWithPrompt(text) && text.size() < 4096) {
        const std::string more = source.next(4096 - text.size());
        if (more.empty()) break;
        text += more;
    }
    if (serialLogOn()) SerialLog(text, "WriteRTS:");
    countResend(frame, true);
}

} // namespace kelvora
