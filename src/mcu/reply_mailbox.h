#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace kelvora {

// One message the reader took off the line, and where in the byte stream it began.
struct McuMessage {
    std::string text;
    std::uint64_t start = 0;
};

// Hands messages from the reader thread to an exchange waiting on the UI thread, so that each
// reply is read once, by the reader, and consumed once, by the exchange.
class ReplyMailbox {
public:
    // UI thread: from now on the reader's messages are offered here.
    void open();
    // UI thread: stops taking messages; returns those nobody consumed (still to be dispatched).
    std::deque<McuMessage> close();
    // Reader thread: keeps `message` when an exchange is waiting; false otherwise.
    bool offer(McuMessage message);
    // UI thread: the next message, or none when none came before `until`.
    std::optional<McuMessage> take(std::chrono::steady_clock::time_point until);

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool waiting_ = false;
    std::deque<McuMessage> items_;
};

} // namespace kelvora
