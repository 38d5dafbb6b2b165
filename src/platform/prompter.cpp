/*
 * Every message box goes through one replaceable prompter held in an atomic pointer. Until
 * setPrompter installs one, or after it is set back to null, a fallback prints the caption and
 * text to standard error and answers with the box's first button. showMessage packs its arguments
 * into a Message and gives it to whichever prompter is current at that moment.
 */
#include "platform/prompter.h"

#include <atomic>
#include <cstdio>

namespace kelvora {
namespace {

class StderrPrompter : public Prompter {
public:
    MessageAnswer show(const Message& m) override {
        std::fprintf(stderr, "[%s] %s\n", m.caption.c_str(), m.text.c_str());
        return firstButtonAnswer(m.buttons);
    }
};

// Process-wide: a process has one user to ask, from whichever layer or thread meets the question;
// until the windows exist, questions go to standard error.
StderrPrompter fallbackPrompter;
std::atomic<Prompter*> current{nullptr};

} // namespace

MessageAnswer firstButtonAnswer(MessageButtons buttons) {
    switch (buttons) {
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
    // Reached only for a value outside the enumerators, such as one cast from an integer; it
    // answers Ok.
    return MessageAnswer::Ok;
}

Prompter& prompter() {
    // The pointer is loaded once, so a setPrompter on another thread cannot slip a null between
    // the test and the use.
    Prompter* p = current.load();
    return p ? *p : fallbackPrompter;
}

void setPrompter(Prompter* p) {
    current.store(p);
}

MessageAnswer showMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                          MessageButtons buttons, bool topmost) {
    Message m;
    m.text = text;
    m.caption = caption;
    m.icon = icon;
    m.buttons = buttons;
    m.topmost = topmost;
    return prompter().show(m);
}

} // namespace kelvora
