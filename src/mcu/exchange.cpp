#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "mcu/exchange.h"
#include "mcu/reader_thread.h"
#include "platform/prompter.h"
#include "platform/ui_thread.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

using Clock = std::chrono::steady_clock;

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
    explicit ReplySource(LinkState& link) : L(link), viaReader_(link.readerRunning.load()) {
        if (viaReader_) {
            L.mailbox.open();
            return;
        }
        // Whole messages already waiting came before this command: reports, or replies given up
        // on. They are dispatched as reports, never taken for this command's reply.
        while (L.port.promptWaiting()) dispatchUnsolicited(L, L.port.readAvailable(kReplyBufferSize, true));
    }
    ~ReplySource() {
        if (!viaReader_) return;
        for (const std::string& m : L.mailbox.close()) dispatchUnsolicited(L, m);
    }
    ReplySource(const ReplySource&) = delete;
    ReplySource& operator=(const ReplySource&) = delete;

    // The first part of a reply: waits for the prompt until `until`; on time-out returns what did
    // arrive (possibly nothing).
    std::string first(std::size_t max, Clock::time_point until) {
        if (viaReader_) return L.mailbox.take(max, until);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        L.port.waitForPrompt(std::max(left, std::chrono::milliseconds(0)));
        return L.port.readAvailable(max, false);
    }
    // A continuation, under the second-phase read time-outs.
    std::string next(std::size_t max) {
        if (viaReader_) {
            const int ms = std::min<int>(10 * static_cast<int>(max) + 10, L.timing.replyWindowMs);
            return L.mailbox.take(max, Clock::now() + std::chrono::milliseconds(ms));
        }
        return L.port.read(max);
    }
    // Drops what is waiting of a reply that will not complete.
    void discard() {
        if (viaReader_)
            L.mailbox.clear();
        else
            L.port.purge();
    }

private:
    LinkState& L;
    bool viaReader_;
};

// The exchange cannot go on at all: the program ends through its normal exit path.
void lastResort(LinkState& L, const std::string& command, int attempts) {
    ErrorLog(0, "Serial Cmd Re-issued", reissuedText(command, L.reply, attempts));
    L.reply.clear();
    Message m;
    m.text = "Error occured while communicating with MCU.  Kelvora application will now exit.";
    m.caption = "*** Serial Communication Error ***";
    m.icon = MessageIcon::Error;
    prompter().show(m);
    stopReaderThread(L);
    L.port.close();
    if (L.fatalExit) uiThread().post(L.fatalExit);
}

void trackRepeat(LinkState& L, const std::string& frame) {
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

// The re-send rule's counting; false when the link was given up.
bool countResend(LinkState& L, const std::string& frame, bool topmost) {
    if (frame.rfind("DD", 0) == 0) {
        L.repeatCount = 0; // "DD" never gives the link up
        return true;
    }
    const unsigned before = L.repeatCount++;
    if (before >= 10) {
        giveLinkUp(L, topmost);
        return false;
    }
    return true;
}

} // namespace

void giveLinkUp(LinkState& L, bool topmost) {
    stopReaderThread(L);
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

void dispatchUnsolicited(LinkState& L, const std::string& message) {
    for (const ReportPiece& piece : splitReport(message)) {
        if (!piece.tag.empty()) L.trace.log(piece.text, piece.tag);
        uiThread().post([&L, text = piece.text] { L.replies.dispatch(text); });
    }
}

std::string writeRead(LinkState& L, const std::string& command) {
    L.reply.clear();
    if (!L.port.isOpen()) {
        L.biColourAllowed = true;
        return {};
    }
    const std::string frame = command + "\r";
    const std::string prefix = command.substr(0, 2);
    ReplySource source(L);

    L.port.writeAll(frame);
    trackRepeat(L, frame);
    const std::size_t readSize = frame.size() + 20;
    if (command == "ET") {
        sleepMs(20);
        if (L.trace.on()) L.trace.log(command, "WriteET:");
        return L.reply;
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
        return countResend(L, frame, topmost);
    };

    for (;;) {
        if (!L.port.isOpen()) return L.reply;
        if (L.port.hungUp()) { // the device is gone: nothing will ever answer
            giveLinkUp(L, true);
            return L.reply;
        }
        // Past the budget only a command that never gives the link up ("DD") can still be here:
        // the exchange's last resort, as when its attempts run out.
        if (Clock::now() >= budgetEnd) {
            lastResort(L, command, attempts);
            return L.reply;
        }
        L.reply = source.first(readSize, windowEnd);
        if (L.reply.empty()) {
            if (L.port.hungUp()) continue;
            // The prompt wait has already waited out the reply window, so every empty read re-sends.
            ++attempts;
            if (attempts % 100 == 0)
                ErrorLog(0, "Serial Cmd Re-issued", reissuedText(command, L.reply, attempts));
            if (attempts == 1000) {
                lastResort(L, command, attempts);
                return L.reply;
            }
            if (command == "SA") return L.reply;
            if (!resend(false)) return L.reply;
            continue;
        }

        bool abandoned = false;
        while (!endsWithPrompt(L.reply)) {
            if (Clock::now() >= windowEnd || L.reply.size() >= kReplyBufferSize) {
                abandoned = true;
                break;
            }
            ++attempts;
            if (L.trace.on()) L.trace.log(L.reply, "WriteRead:IncompleteBuffer");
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
                if (!resend(true)) return L.reply;
            }
        }
        if (abandoned) { // a stream without the prompt: drop it and ask again
            ErrorLog(0, "Serial Cmd Re-issued", reissuedText(command, L.reply, attempts));
            source.discard();
            L.reply.clear();
            if (!resend(true)) return L.reply;
            continue;
        }

        if (L.trace.on()) {
            char trace[512];
            std::snprintf(trace, sizeof trace, "%s %s [%d]", command.c_str(), L.reply.c_str(), attempts);
            L.trace.log(trace, "WriteRead:Complete");
        }
        if (contains(L.reply, "ER0:ERROR COMMAND") && (!contains(L.reply, command) || command == "VE")) {
            ErrorLog(0, "Serial Cmd Re-issued", reissuedText(command, L.reply, attempts));
            L.reply.clear();
            if (!resend(true) || efSeen) return L.reply;
            continue;
        }
        if (L.reply.size() <= 1) {
            L.reply.clear();
            if (!resend(true) || efSeen) return L.reply;
            continue;
        }
        break;
    }

    if (contains(L.reply, "LH?")) {
        L.port.writeAll("ET\r");
        return L.reply;
    }
    if (contains(L.reply, "SU")) {
        L.port.writeAll("ET\r");
        sleepMs(100);
        writeRts(L);
        L.port.writeAll("SP\r");
        sleepMs(50);
        return L.reply;
    }
    // The handlers may send commands of their own, which reuse the reply buffer.
    const std::string reply = L.reply;
    L.replies.dispatch(reply);
    if (contains(command, "VE")) applyVersionCheck(reply, L.version, L.biColourAllowed);
    return reply;
}

void writeRts(LinkState& L) {
    if (!L.port.isOpen()) return;
    ReplySource source(L);
    const std::string frame = "\r";
    L.port.writeAll(frame);
    trackRepeat(L, frame);
    sleepMs(20);
    std::string text = source.next(4096);
    while (!text.empty() && !endsWithPrompt(text) && text.size() < 4096) {
        const std::string more = source.next(4096 - text.size());
        if (more.empty()) break;
        text += more;
    }
    if (L.trace.on()) L.trace.log(text, "WriteRTS:");
    countResend(L, frame, true);
}

} // namespace kelvora
