/*
 * Keeps a mutex-guarded list of commands, each with a count of replies still owed. A matching
 * message uses up one count, and debts that reach zero are dropped.
 */
#include "mcu/owed_replies.h"

#include <algorithm>

#include "mcu/reply_fit.h"

namespace kelvora {

void OwedReplies::owe(const std::string& command, int count) {
    // A zero or negative count adds no entry.
    if (count <= 0) return;
    std::lock_guard l(m_);
    debts_.push_back({command, count});
}

bool OwedReplies::absorb(const std::string& message) {
    std::lock_guard l(m_);
    for (Debt& d : debts_) {
        if (d.count <= 0 || !carriesReplyCode(d.command, message)) continue;
        --d.count;
        std::erase_if(debts_, [](const Debt& x) { return x.count <= 0; });
        return true;
    }
    return false;
}

void OwedReplies::settle() {
    std::lock_guard l(m_);
    debts_.clear();
}

int OwedReplies::owed() const {
    std::lock_guard l(m_);
    int n = 0;
    for (const Debt& d : debts_) n += d.count;
    return n;
}

} // namespace kelvora
