#include "mcu/reader_thread.h"

#include <condition_variable>
#include <mutex>
#include <system_error>

#include "mcu/link_state.h"
#include "mcu/serial_log.h"
#include "platform/prompter.h"
#include "platform/ui_thread.h"
#include "shell/error_log.h"

namespace kelvora {
namespace {

using detail::link;

constexpr std::size_t kMessageSize = 4096;
// How often a waiting reader looks at its stop request.
constexpr auto kStopPoll = std::chrono::milliseconds(20);
// A message whose prompt never comes is taken as it stands after this pause.
constexpr int kLostPromptMs = 250;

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

void reportIncomplete(const std::string& message) {
    ErrorLog(0, "Firmware bug", "Incomplete message: " + message);
    uiThread().post([] {
        Message m;
        m.text =
            "Incomplete message received from MCU. Please press STOP on MCU or End Treatment in Rezedodidedu "
            "software. If problem persists, please contact Varnholt.";
        m.caption = "Kelvora\xAE Firmware Error Message";
        m.icon = MessageIcon::Error;
        m.topmost = true;
        m.ownedByMainWindow = false;
        prompter().show(m);
        link().repeatCount = 0;
        WriteRTS();
    });
}

void ReaderThread(std::stop_token stop) {
    SerialPort& port = link().port;
    while (!stop.stop_requested()) {
        if (!port.waitForPrompt(kStopPoll, kLostPromptMs)) {
            if (port.hungUp()) {
                // The device vanished: the UI thread gives the link up (and stops this thread).
                uiThread().post([] {
                    if (link().port.isOpen()) detail::giveLinkUp(true);
                });
                return;
            }
            continue;
        }
        std::string message = port.readAvailable(kMessageSize, true);
        if (message.empty()) continue;
        for (int i = 0; i < 2 && message.back() != '>'; ++i) {
            if (!sleepUnlessStopped(stop, std::chrono::milliseconds(60))) return;
            message += port.readAvailable(kMessageSize, true);
        }
        const bool complete = message.back() == '>';

        if (!alwaysUnsolicited(message) && link().mailbox.offer(message)) continue;
        if (message == "DD>") continue;
        if (!complete && startsWith(message, "ER")) {
            reportIncomplete(message);
            continue;
        }
        SerialLog(message, "Thread");
        detail::dispatchUnsolicited(message);
    }
}

} // namespace

void StartReaderThread() {
    auto& L = link();
    StopReaderThread();
    if (!L.port.isOpen()) return;
    try {
        L.reader = std::jthread(ReaderThread);
        L.readerRunning = true;
    } catch (const std::system_error& e) {
        ErrorLog(e.code().value(), "Tread", "");
        L.readerRunning = false;
    }
}

void StopReaderThread() {
    auto& L = link();
    L.readerRunning = false;
    if (L.reader.joinable()) {
        L.reader.request_stop();
        L.reader.join();
    }
    L.reader = std::jthread();
}

bool readerRunning() {
    return link().readerRunning.load();
}

} // namespace kelvora
