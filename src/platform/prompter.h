#pragma once
#include <string>

namespace kelvora {

enum class MessageIcon { None, Error, Warning, Question, Information };
enum class MessageButtons {
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel,
    AbortRetryIgnore,
    CancelTryContinue
};
enum class MessageAnswer { Ok, Cancel, Yes, No, Abort, Retry, Ignore, TryAgain, Continue };

// One message box as the system asks for it. Text and caption are Windows-1252.
struct Message {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    bool topmost = false;
    bool ownedByMainWindow = true;
    bool beep = false;
};

// Core shows messages only through this; the gui implements it with message boxes, tests script
// the answers and record what was shown.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual MessageAnswer show(const Message& message) = 0;
};

// The answer of a box's first button (OK, Yes, Retry, Abort, Cancel).
MessageAnswer firstButtonAnswer(MessageButtons buttons);

// The process-wide prompter. Until one is installed, messages go to standard error and are
// answered with the box's first button.
Prompter& prompter();
void setPrompter(Prompter* prompter);

// Shorthand for the common case.
MessageAnswer showMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::Ok, bool topmost = false);

} // namespace kelvora
