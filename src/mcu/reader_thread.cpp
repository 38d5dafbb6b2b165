#include "mcu/reader_thread.h"

#include <condition_variable>
#include <mutex>
#include <system_error>

#include "mcu/exchange.h"
#include "platform/prompter.h"
#include "platform/ui_thread.h"
#include "shell/error_log.h"

namespace kelvora {
namespace {

constexpr std::size_t kMessageSize = 4096;
// How often a waiting reader looks at its stop request.
constexpr auto kStopPoll = std::chrono::milliseconds(20);

bool startsWith(const std::string& s, const char* what) {
    const std::size_t at = !s.empty() && s.front() == '>' ? 1 : 0;
    return s.compare(at, std::char_traits<char>::length(what), what) == 0;
}

// Reports the MCU makes on its own are never a command's reply.
bool alwaysUnsolicited(const std::string& message) {
    if (startsWith(message, "TM")) return true;
    return startsWith(message, "ER") && message.find("ER0:ERROR COMMAND") == std::string::npos;
}

bool sleepUnlessStopped(std::stop_token stop, std::chrono::milliseconds ms) {
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock l(m);
    cv.wait_for(l, stop, ms, [] { return false; });
    return !stop.stop_requested();
}

void reportIncomplete(LinkState& L, const std::string& message) {
    ErrorLog(0, "Firmware bug", "Incomplete message: " + message);
    uiThread().post([&L] {
        Message m;
        m.text =
            "Incomplete message received from MCU. Please press STOP on MCU or End Treatment in Rezedodidedu "
            "software. If problem persists, please contact Varnholt.";
        m.caption = "Kelvora\xAE Firmware Error Message";
        m.icon = MessageIcon::Error;
        m.topmost = true;
        m.ownedByMainWindow = false;
        prompter().show(m);
        L.repeatCount = 0;
        writeRts(L);
    });
}

// `lostPromptMs`: a message whose prompt never comes is taken as it stands after this pause; as
// long as the exchange's, so a unit that trickles its bytes is not cut into pieces here either.
void readMessages(std::stop_token stop, LinkState& L, int lostPromptMs) {
    SerialPort& port = L.port;
    while (!stop.stop_requested()) {
        if (!port.waitForPrompt(kStopPoll, lostPromptMs)) {
            if (port.hungUp()) {
                // The device vanished: the UI thread gives the link up (and stops this thread).
                uiThread().post([&L] {
                    if (L.port.isOpen()) giveLinkUp(L, true);
                });
                return;
            }
            continue;
        }
        const std::uint64_t start = port.consumedCount();
        std::string message = port.readAvailable(kMessageSize, true);
        if (message.empty()) continue;
        for (int i = 0; i < 2 && message.back() != '>'; ++i) {
            if (!sleepUnlessStopped(stop, std::chrono::milliseconds(60))) return;
            message += port.readAvailable(kMessageSize, true);
        }
        const bool complete = message.back() == '>';

        if (!alwaysUnsolicited(message) && L.mailbox.offer({message, start})) continue;
        if (message == "DD>") continue;
        if (!complete && startsWith(message, "ER")) {
            reportIncomplete(L, message);
            continue;
        }
        L.trace.log(message, "Thread");
        dispatchUnsolicited(L, message);
    }
}

} // namespace

void startReaderThread(LinkState& L) {
    stopReaderThread(L);
    if (!L.port.isOpen()) return;
    try {
        L.reader = std::jthread(readMessages, std::ref(L), L.timing.idleMs);
        L.readerRunning = true;
    } catch (const std::system_error& e) {
        ErrorLog(e.code().value(), "Tread", "");
        L.readerRunning = false;
    }
}

void stopReaderThread(LinkState& L) {
    L.readerRunning = false;
    if (L.reader.joinable()) {
        L.reader.request_stop();
        L.reader.join();
    }
    L.reader = std::jthread();
}

} // namespace kelvora
