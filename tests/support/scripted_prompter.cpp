/*
 * Installs itself as the prompter for its lifetime, records each shown message, and answers from
 * the queued script until it runs out, then with the message's first button.
 */
#include "support/scripted_prompter.h"

namespace kelvora::test {

ScriptedPrompter::ScriptedPrompter() {
    setPrompter(this);
}
ScriptedPrompter::~ScriptedPrompter() {
    setPrompter(nullptr);
}

MessageAnswer ScriptedPrompter::show(const Message& message) {
    std::lock_guard l(m_);
    shown_.push_back(message);
    if (!script_.empty()) {
        const MessageAnswer a = script_.front();
        script_.pop_front();
        return a;
    }
    return firstButtonAnswer(message.buttons);
}

} // namespace kelvora::test
