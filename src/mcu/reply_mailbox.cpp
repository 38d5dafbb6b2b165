/*
 * A mutex-guarded queue with a condition variable: messages are accepted only between open() and
 * close(), and take() blocks until one arrives or the deadline passes.
 */
#include "mcu/reply_mailbox.h"

namespace kelvora {

void ReplyMailbox::open() {
    std::lock_guard l(m_);
    waiting_ = true;
}

std::deque<McuMessage> ReplyMailbox::close() {
    std::lock_guard l(m_);
    waiting_ = false;
    std::deque<McuMessage> left;
    left.swap(items_);
    return left;
}

bool ReplyMailbox::offer(McuMessage message) {
    {
        std::lock_guard l(m_);
        if (!waiting_) return false;
        items_.push_back(std::move(message));
    }
    // Notified after the lock is released, so the woken taker can lock at once.
    cv_.notify_all();
    return true;
}

std::optional<McuMessage> ReplyMailbox::take(std::chrono::steady_clock::time_point until) {
    std::unique_lock l(m_);
    if (!cv_.wait_until(l, until, [this] { return !items_.empty(); })) return std::nullopt;
    McuMessage out = std::move(items_.front());
    items_.pop_front();
    return out;
}

} // namespace kelvora
