#include "mcu/exchange.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "mcu/reader_thread.h"
#include "mcu/reply_fit.h"
#include "platform/prompter.h"
#include "platform/ui_thread.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMessageSize = 4096;
// While a reply is awaited the waiting listener is told at least this often (the window paints).
constexpr auto kWaitSlice = std::chrono::milliseconds(40);
constexpr const char* kNotAnswering =
    "Unable to communicate with Kelvora Main Controller. Please check connection.";

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
std::chrono::milliseconds leftUntil(Clock::time_point t) {
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()),
                    std::chrono::milliseconds(0));
}
bool contains(const std::string& s, const std::string& what) {
    return s.find(what) != std::string::npos;
}
bool startsWith(const std::string& s, const char* what) {
    return s.rfind(what, 0) == 0;
}
bool isPromptOnly(const std::string& message) {
    const std::string body = withoutLeadingPrompt(message);
    return body.empty() || body == ">";
}

std::string reissuedText(const std::string& command, const std::string& reply, int attempts) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%s [%s] [%d]", command.c_str(), reply.c_str(), attempts);
    return buf;
}

// A late answer to a send an exchange gave up waiting for: traced and dropped.
bool absorbOwed(LinkState& L, const std::string& message) {
    if (!L.owed.absorb(message)) return false;
    if (L.trace.on()) L.trace.log(message, "WriteRead:Owed");
    return true;
}

// What came from the MCU: one message, complete when it ends with the prompt, and the position
// in the byte stream where it began. Empty when nothing came.
struct Arrival {
    std::string text;
    std::uint64_t start = 0;
    bool complete() const { return !text.empty() && text.back() == '>'; }
};

// Where an exchange's messages come from: the port itself, or the reader thread while it runs.
// Reports met before the reply are kept, in order, to be dispatched ahead of it; those right
// behind it are dispatched after it.
class ReplySource {
public:
    explicit ReplySource(LinkState& link) : L(link), viaReader_(link.readerRunning.load()) {
        if (viaReader_) {
            L.mailbox.open();
            return;
        }
        while (L.port.promptWaiting()) keepReport(L.port.readAvailable(kMessageSize, true));
    }
    ~ReplySource() {
        if (viaReader_) {
            for (const McuMessage& m : L.mailbox.close()) dispatchUnsolicited(L, m.text);
            return;
        }
        while (L.port.promptWaiting()) {
            const std::string m = L.port.readAvailable(kMessageSize, true);
            if (!isPromptOnly(m)) dispatchUnsolicited(L, m);
        }
    }
    ReplySource(const ReplySource&) = delete;
    ReplySource& operator=(const ReplySource&) = delete;

    // Called just before the first frame is written: what began to arrive earlier is not its
    // reply (an answer to the first send may still come after a re-send).
    void markWrite() {
        if (!viaReader_) L.port.promptWaiting(); // takes in what the device holds
        mark_ = L.port.receivedCount();
    }
    bool beganBeforeWrite(const Arrival& a) const { return a.start < mark_; }

    // The next message. Waits for its first byte until `firstBy`; then as long as further bytes
    // keep coming (gaps shorter than the idle time), but not past `lastBy`.
    Arrival next(Clock::time_point firstBy, Clock::time_point lastBy) {
        Arrival a;
        if (viaReader_) {
            if (auto m = L.mailbox.take(firstBy)) {
                a.text = std::move(m->text);
                a.start = m->start;
            }
            return a;
        }
        if (!L.port.waitForData(leftUntil(firstBy))) return a;
        L.port.waitForPrompt(leftUntil(lastBy), L.timing.idleMs);
        a.start = L.port.consumedCount();
        a.text = L.port.readAvailable(kMessageSize, true);
        return a;
    }

    // A message that is not this exchange's: a late answer owed to an earlier send is dropped,
    // a report is kept, anything else only traced.
    void keepReport(const std::string& message) {
        if (absorbOwed(L, message)) return;
        if (!message.empty() && message.back() == '>' && !isPromptOnly(message))
            early_.push_back(message);
        else if (L.trace.on())
            L.trace.log(message, "WriteRead:Dropped");
    }
    // The reports kept so far, in the order they came.
    std::vector<std::string> takeReports() { return std::move(early_); }

private:
    LinkState& L;
    bool viaReader_;
    std::uint64_t mark_ = 0;
    std::vector<std::string> early_;
};

// Reports that came off the line before this call and still wait for their turn.
std::vector<std::string> takeQueuedReports(LinkState& L) {
    std::vector<std::string> out;
    while (auto text = L.reports.pop()) out.push_back(std::move(*text));
    return out;
}

// Reports met by an exchange, dispatched in their order before its reply, after those that
// came earlier (already split).
void dispatchNow(LinkState& L, const std::vector<std::string>& earlier,
                 const std::vector<std::string>& reports) {
    for (const std::string& text : earlier) L.replies.dispatch(text);
    for (const std::string& message : reports) {
        for (const ReportPiece& piece : splitReport(message)) {
            if (!piece.tag.empty()) L.trace.log(piece.text, piece.tag);
            L.replies.dispatch(piece.text);
        }
    }
}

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
    if (startsWith(frame, "DD")) {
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

// Tells the waiting listener, slice by slice, which command waits for the MCU, and once more
// when the wait is over. A command sent while it listens is refused (see writeRead).
class WaitNotice {
public:
    WaitNotice(LinkState& link, std::string command) : L(link), command_(std::move(command)) {}
    ~WaitNotice() {
        if (told_) listen(false);
    }
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;
    void stillWaiting() {
        told_ = true;
        listen(true);
    }

private:
    void listen(bool waiting) {
        if (!L.waitListener) return;
        ++L.listening;
        L.waitListener(command_, waiting);
        --L.listening;
    }
    LinkState& L;
    std::string command_;
    bool told_ = false;
};

// One call of writeRead or writeRts; the outermost starts the time the MCU may take in all.
class CallScope {
public:
    explicit CallScope(LinkState& link) : L(link) {
        if (L.callDepth++ == 0) L.mcuTimeLeft = std::chrono::milliseconds(L.timing.budgetMs);
    }
    ~CallScope() { --L.callDepth; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    // A reply handler's call whose caller has used up the time.
    bool timeSpent() const { return L.callDepth > 1 && L.mcuTimeLeft <= std::chrono::milliseconds(0); }

private:
    LinkState& L;
};

// Charges the time spent waiting on the MCU to the call.
class Spend {
public:
    explicit Spend(LinkState& link) : L(link), start_(Clock::now()) {}
    ~Spend() {
        L.mcuTimeLeft -= std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_);
    }
    Spend(const Spend&) = delete;
    Spend& operator=(const Spend&) = delete;

private:
    LinkState& L;
    Clock::time_point start_;
};

// A reply handler's command that the call's time no longer allows: not sent.
void skipCommand(const std::string& command) {
    ErrorLog(0, "Serial Cmd Skipped", command);
}

// One command until the MCU's answer to it. True when L.reply holds a reply to act on.
class Exchange {
public:
    Exchange(LinkState& link, const std::string& command)
        : L(link), command_(command), frame_(command + "\r"), source_(link) {}

    std::vector<std::string> takeReports() { return source_.takeReports(); }

    bool run() {
        Spend spend(L);
        send();
        trackRepeat(L, frame_);
        const auto own = std::chrono::milliseconds(L.timing.budgetMs);
        cutShort_ = L.mcuTimeLeft < own; // a handler's command, within what its call has left
        budgetEnd_ = Clock::now() + std::min(own, std::max(L.mcuTimeLeft, std::chrono::milliseconds(0)));
        waitEnd_ = waitFromNow();
        notice_.stillWaiting(); // the window's turn comes before the wait, not only a slice into it
        for (;;) {
            if (!L.port.isOpen()) return false;
            if (L.port.hungUp()) { // the device is gone: nothing will ever answer
                giveLinkUp(L, true);
                return false;
            }
            if (Clock::now() >= budgetEnd_) {
                if (standIn_) return takeStandIn();
                outOfTime();
                return false;
            }
            const Arrival a = source_.next(std::min(waitEnd_, Clock::now() + kWaitSlice), budgetEnd_);
            if (a.text.empty()) {
                if (L.port.hungUp()) continue;
                if (Clock::now() < waitEnd_) {
                    notice_.stillWaiting();
                    continue;
                }
                // The window passed without the command's own answer: the stand-in was it.
                if (standIn_) return takeStandIn();
                ++attempts_; // silence: ask again
                if (command_ == "SA") return false;
                if (!resend(false)) return false;
                continue;
            }
            if (absorbOwed(L, a.text)) continue;
            const ReplyFit fit = source_.beganBeforeWrite(a) ? ReplyFit::Report : replyFit(command_, a.text);
            if (fit == ReplyFit::Report) {
                source_.keepReport(a.text);
                continue;
            }
            if (!a.complete()) { // the line went quiet inside the reply: it will not complete
                ++attempts_;
                ++answered_;
                if (L.trace.on()) L.trace.log(a.text, "WriteRead:IncompleteBuffer");
                if (!resend(true)) return false;
                continue;
            }
            if (fit == ReplyFit::StandIn) {
                // An error or lock message may be the answer or a report that met the command:
                // it is the answer only when the command's own does not follow in the window.
                if (standIn_) source_.keepReport(*standIn_);
                standIn_ = a.text;
                continue;
            }
            if (standIn_) { // a report after all, dispatched ahead of the reply it came before
                source_.keepReport(*standIn_);
                standIn_.reset();
            }
            ++answered_;
            switch (judge(a.text)) {
            case Verdict::Accept:
                settleOwed();
                return true;
            case Verdict::Resend:
                if (!resend(true) || efSeen_) return false;
                continue;
            }
        }
    }

private:
    enum class Verdict { Accept, Resend };

    Clock::time_point waitFromNow() const {
        return std::min(Clock::now() + std::chrono::milliseconds(L.timing.replyWaitMs), budgetEnd_);
    }

    void send() {
        if (sends_++ == 0) source_.markWrite();
        L.port.writeAll(frame_);
    }

    bool takeStandIn() {
        const std::string text = *standIn_;
        standIn_.reset();
        ++answered_;
        judge(text);
        settleOwed();
        return true;
    }

    // This command has its answer, so every earlier send has had its own (the MCU answers in
    // order); the sends of this command not answered yet are owed.
    void settleOwed() {
        L.owed.settle();
        L.owed.owe(command_, sends_ - answered_);
    }

    // R1 then R2; false when the link was given up.
    bool resend(bool topmost) {
        send();
        sleepMs(50);
        waitEnd_ = waitFromNow();
        return countResend(L, frame_, topmost);
    }

    // A complete reply to this command: taken, or re-sent when the MCU rejected or ignored it.
    Verdict judge(const std::string& text) {
        L.reply = text;
        if (startsWith(command_, "EF") && contains(text, "EF")) {
            L.reply = "EF>";
            efSeen_ = true;
        }
        if (L.trace.on()) {
            char trace[512];
            std::snprintf(trace, sizeof trace, "%s %s [%d]", command_.c_str(), L.reply.c_str(), attempts_);
            L.trace.log(trace, "WriteRead:Complete");
        }
        if (contains(L.reply, "ER0:ERROR COMMAND") && (!contains(L.reply, command_) || command_ == "VE")) {
            ErrorLog(0, "Serial Cmd Re-issued", reissuedText(command_, L.reply, attempts_));
            L.reply.clear();
            return Verdict::Resend;
        }
        if (isPromptOnly(L.reply)) {
            L.reply.clear();
            return Verdict::Resend;
        }
        return Verdict::Accept;
    }

    // The budget is spent. A silent or garbled MCU is given up; only "DD", which never gives the
    // link up, ends in the last resort.
    void outOfTime() {
        if (cutShort_) { // the call that sent it has no time left; the unit is not given up for that
            L.owed.owe(command_, sends_ - answered_);
            skipCommand(command_ + " [no reply within its caller's time]");
            return;
        }
        if (startsWith(command_, "DD"))
            lastResort(L, command_, attempts_);
        else
            giveLinkUp(L, false);
    }

    LinkState& L;
    const std::string command_;
    const std::string frame_;
    ReplySource source_;
    WaitNotice notice_{L, command_};
    Clock::time_point budgetEnd_{};
    Clock::time_point waitEnd_{};
    int attempts_ = 0;
    int sends_ = 0;
    int answered_ = 0; // complete answers seen (taken, rejected, bare or broken off)
    std::optional<std::string> standIn_;
    bool efSeen_ = false;
    bool cutShort_ = false;
};

// The MCU suspects a head current: end the transmission, probe, and stop the treatment; the
// stop's own reply is read (and dispatched) like any other.
void suspectFollowUp(LinkState& L) {
    L.port.writeAll("ET\r");
    sleepMs(100);
    writeRts(L);
    bool answered = false;
    const std::vector<std::string> earlier = takeQueuedReports(L);
    std::vector<std::string> reports;
    {
        Exchange stop(L, "SP");
        answered = stop.run();
        reports = stop.takeReports();
    }
    dispatchNow(L, earlier, reports);
    if (answered && !startsWith(withoutLeadingPrompt(L.reply), "SU")) L.replies.dispatch(L.reply);
}

// A reply the MCU ran together with an error report ("PA01 0ER4:..."): the report goes on its
// own, after the reply.
std::string splitOffErrorReport(LinkState& L, const std::string& reply) {
    for (std::size_t at = reply.find("ER", 1); at != std::string::npos; at = reply.find("ER", at + 1)) {
        if (at + 3 < reply.size() && std::isdigit(static_cast<unsigned char>(reply[at + 2])) &&
            reply[at + 3] == ':') {
            if (reply.compare(at, 17, "ER0:ERROR COMMAND") == 0) return reply;
            dispatchUnsolicited(L, reply.substr(at));
            return reply.substr(0, at) + ">";
        }
    }
    return reply;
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
    if (absorbOwed(L, message)) return;
    for (const ReportPiece& piece : splitReport(message)) {
        if (!piece.tag.empty()) L.trace.log(piece.text, piece.tag);
        L.reports.push(piece.text);
        uiThread().post([&L] { dispatchQueuedReports(L); });
    }
}

void dispatchQueuedReports(LinkState& L) {
    while (auto text = L.reports.pop()) L.replies.dispatch(*text);
}

std::string writeRead(LinkState& L, const std::string& command) {
    if (L.listening > 0) { // the window's turn while a reply is awaited may not start another
        skipCommand(command + " [while another command waits for its reply]");
        return {};
    }
    L.reply.clear();
    if (!L.port.isOpen()) {
        L.biColourAllowed = true;
        return {};
    }
    if (command == "ET") { // no reply; what waits on the line stays for the next exchange
        L.port.writeAll("ET\r");
        trackRepeat(L, "ET\r");
        sleepMs(20);
        if (L.trace.on()) L.trace.log(command, "WriteET:");
        return {};
    }
    CallScope call(L);
    if (call.timeSpent()) {
        skipCommand(command);
        return {};
    }
    bool answered = false;
    const std::vector<std::string> earlier = takeQueuedReports(L);
    std::vector<std::string> reports;
    {
        Exchange exchange(L, command);
        answered = exchange.run();
        reports = exchange.takeReports();
    }
    const std::string taken = L.reply;
    dispatchNow(L, earlier, reports);
    L.reply = taken;
    if (!answered) return L.reply;

    const std::string reply = splitOffErrorReport(L, L.reply);
    const std::string body = withoutLeadingPrompt(reply);
    if (contains(reply, "LH?")) {
        L.port.writeAll("ET\r");
        return reply;
    }
    if (startsWith(body, "SU")) {
        suspectFollowUp(L);
        L.reply = reply;
        return reply;
    }
    // The handlers may send commands of their own, which reuse the reply buffer.
    L.replies.dispatch(reply);
    if (contains(command, "VE") && startsWith(body, "VE"))
        applyVersionCheck(reply, L.version, L.biColourAllowed);
    L.reply = reply;
    return reply;
}

void writeRts(LinkState& L) {
    if (!L.port.isOpen()) return;
    if (L.listening > 0) {
        skipCommand("(probe) [while another command waits for its reply]");
        return;
    }
    CallScope call(L);
    if (call.timeSpent()) {
        skipCommand("(probe)");
        return;
    }
    std::string seen;
    bool answered = false;
    const std::vector<std::string> earlier = takeQueuedReports(L);
    std::vector<std::string> reports;
    {
        Spend spend(L);
        ReplySource source(L);
        source.markWrite();
        L.port.writeAll("\r");
        trackRepeat(L, "\r");
        const auto end =
            Clock::now() + std::min(std::chrono::milliseconds(L.timing.replyWaitMs), L.mcuTimeLeft);
        WaitNotice notice(L, "");
        while (!answered) {
            const Arrival a = source.next(std::min(end, Clock::now() + kWaitSlice), end);
            if (a.text.empty()) {
                if (Clock::now() >= end) break;
                notice.stillWaiting();
                continue;
            }
            // Only the prompt itself answers a probe; every other message is a report.
            if (a.text == ">" && !source.beganBeforeWrite(a))
                answered = true;
            else
                source.keepReport(a.text);
            seen += a.text;
        }
        reports = source.takeReports();
    }
    dispatchNow(L, earlier, reports);
    if (L.trace.on()) L.trace.log(seen, "WriteRTS:");
    if (answered)
        L.repeatCount = 0; // the MCU is there
    else
        countResend(L, "\r", true);
}

} // namespace kelvora
