#include "mcu/reply_mailbox.h"

namespace kelvora {

void ReplyMailbox::open() {
    std::lock_guard l(m_);
    waiting_ = true;
}

std::deque<std::string> ReplyMailbox::close() {
    std::lock_guard l(m_);
    waiting_ = false;
    std::deque<std::string> left;
    left.swap(items_);
    return left;
}

bool ReplyMailbox::offer(const std::string& message) {
    {
        std::lock_guard l(m_);
        if (!waiting_) return false;
        items_.push_back(message);
    }
    cv_.notify_all();
    return true;
}

std::string ReplyMailbox::take(std::size_t max, std::chrono::steady_clock::time_point until) {
    std::unique_lock l(m_);
    if (!cv_.wait_until(l, until, [this] { return !items_.empty(); })) return {};
    std::string& front = items_.front();
    if (front.size() <= max) {
        std::string out = std::move(front);
        items_.pop_front();
        return out;
    }
    std::string out = front.substr(0, max);
    front.erase(0, max);
    return out;
}

void ReplyMailbox::clear() {
    std::lock_guard l(m_);
    items_.clear();
}

} // namespace kelvora
