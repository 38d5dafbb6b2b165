#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace kelvora {

// Hands messages from the reader thread to a WriteRead waiting on the UI thread, so that each
// reply is read once, by the reader, and consumed once, by the exchange.
class ReplyMailbox {
public:
    // UI thread: from now on the reader's messages are offered here.
    void open();
    // UI thread: stops taking messages; returns those nobody consumed (still to be dispatched).
    std::deque<std::string> close();
    // Reader thread: keeps `message` when an exchange is waiting; false otherwise.
    bool offer(const std::string& message);
    // UI thread: the next message, at most `max` bytes of it (the rest stays first in line), or ""
    // when none came before `until`.
    std::string take(std::size_t max, std::chrono::steady_clock::time_point until);
    // UI thread: forgets what is waiting.
    void clear();

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool waiting_ = false;
    std::deque<std::string> items_;
};

} // namespace kelvora
