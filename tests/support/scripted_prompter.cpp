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
    switch (message.buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Yes;
    case MessageButtons::RetryCancel:
        return MessageAnswer::Retry;
    case MessageButtons::AbortRetryIgnore:
        return MessageAnswer::Abort;
    case MessageButtons::CancelTryContinue:
        return MessageAnswer::Cancel;
    }
    return MessageAnswer::Ok;
}

} // namespace kelvora::test
