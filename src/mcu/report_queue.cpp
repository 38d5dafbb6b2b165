/*
 * push and pop share one mutex, so the reader and UI threads may both use the queue; pop yields
 * nothing when it is empty.
 */
#include "mcu/report_queue.h"

namespace kelvora {

void ReportQueue::push(std::string report) {
    std::lock_guard l(m_);
    items_.push_back(std::move(report));
}

std::optional<std::string> ReportQueue::pop() {
    std::lock_guard l(m_);
    if (items_.empty()) return std::nullopt;
    std::string out = std::move(items_.front());
    items_.pop_front();
    return out;
}

} // namespace kelvora
