#pragma once
#include <deque>
#include <mutex>
#include <vector>

#include "platform/prompter.h"

namespace kelvora::test {

// Records every message and answers from a script; with the script empty it answers with the
// box's first button (OK, Yes, Retry, Abort, Cancel).
class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter();  // installs itself
    ~ScriptedPrompter(); // uninstalls itself
    MessageAnswer show(const Message& message) override;

    void answer(MessageAnswer a) {
        std::lock_guard l(m_);
        script_.push_back(a);
    }
    std::vector<Message> shown() const {
        std::lock_guard l(m_);
        return shown_;
    }
    size_t count() const {
        std::lock_guard l(m_);
        return shown_.size();
    }
    void clear() {
        std::lock_guard l(m_);
        shown_.clear();
    }

private:
    mutable std::mutex m_;
    std::deque<MessageAnswer> script_;
    std::vector<Message> shown_;
};

} // namespace kelvora::test
