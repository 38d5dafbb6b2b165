/*
 * Turns the portable Message into a QMessageBox and the clicked button back into a MessageAnswer.
 * show() calls showHere() directly on the application's thread; from any other thread it queues
 * the call there and blocks until the box is answered. showHere() builds the box from the button
 * and icon tables below, then resolves the answer from the click or, failing that, from the
 * cancelling button.
 */
#include "shell/gui/qt_prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include "shell/gui/text.h"

namespace kelvora::gui {
namespace {

// One button of a box: the standard Qt button to add, or the custom label when that is set, and
// the answer it yields.
struct ButtonSpec {
    QMessageBox::StandardButton qt;
    MessageAnswer answer;
    const char* customLabel; // buttons Qt has no standard one for
};

// Every case returns at least one button, and the first entry becomes the default button, so order
// matters.
std::vector<ButtonSpec> buttonsFor(MessageButtons b) {
    switch (b) {
    case MessageButtons::Ok:
        return {{QMessageBox::Ok, MessageAnswer::Ok, nullptr}};
    case MessageButtons::OkCancel:
        return {{QMessageBox::Ok, MessageAnswer::Ok, nullptr},
                {QMessageBox::Cancel, MessageAnswer::Cancel, nullptr}};
    case MessageButtons::YesNo:
        return {{QMessageBox::Yes, MessageAnswer::Yes, nullptr},
                {QMessageBox::No, MessageAnswer::No, nullptr}};
    case MessageButtons::YesNoCancel:
        return {{QMessageBox::Yes, MessageAnswer::Yes, nullptr},
                {QMessageBox::No, MessageAnswer::No, nullptr},
                {QMessageBox::Cancel, MessageAnswer::Cancel, nullptr}};
    case MessageButtons::RetryCancel:
        return {{QMessageBox::Retry, MessageAnswer::Retry, nullptr},
                {QMessageBox::Cancel, MessageAnswer::Cancel, nullptr}};
    case MessageButtons::AbortRetryIgnore:
        return {{QMessageBox::Abort, MessageAnswer::Abort, nullptr},
                {QMessageBox::Retry, MessageAnswer::Retry, nullptr},
                {QMessageBox::Ignore, MessageAnswer::Ignore, nullptr}};
    case MessageButtons::CancelTryContinue:
        return {{QMessageBox::Cancel, MessageAnswer::Cancel, nullptr},
                {QMessageBox::NoButton, MessageAnswer::TryAgain, "&Try Again"},
                {QMessageBox::NoButton, MessageAnswer::Continue, "&Continue"}};
    }
    // Reached only for a value outside the enumerators; falls back to a single Ok.
    return {{QMessageBox::Ok, MessageAnswer::Ok, nullptr}};
}

QMessageBox::Icon iconFor(MessageIcon i) {
    switch (i) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MessageAnswer QtPrompter::show(const Message& message) {
    // On the UI thread the box runs directly, since a blocking queued call to its own thread would
    // deadlock.
    if (QThread::currentThread() == qApp->thread()) return showHere(message);
    // Returned unchanged if the lambda never runs.
    MessageAnswer answer = MessageAnswer::Cancel;
    // Capturing by reference holds because BlockingQueuedConnection keeps this thread waiting
    // until the lambda has finished.
    QMetaObject::invokeMethod(
        qApp, [&] { answer = showHere(message); }, Qt::BlockingQueuedConnection);
    return answer;
}

MessageAnswer QtPrompter::showHere(const Message& message) {
    if (message.beep) QApplication::beep();
    // Owned by the main window only when the message asks for it; otherwise, or when no window was
    // set, the box has no parent.
    QMessageBox box(iconFor(message.icon), qtext(message.caption), qtext(message.text), QMessageBox::NoButton,
                    message.ownedByMainWindow ? mainWindow_ : nullptr);
    if (message.topmost) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    std::vector<std::pair<QAbstractButton*, MessageAnswer>> map;
    for (const auto& choice : buttonsFor(message.buttons)) {
        // Custom labels are added with AcceptRole; standard buttons carry their own roles.
        QAbstractButton* b = choice.customLabel ? box.addButton(choice.customLabel, QMessageBox::AcceptRole)
                                                : box.addButton(choice.qt);
        map.emplace_back(b, choice.answer);
    }
    // The button table is never empty, so front() is valid.
    box.setDefaultButton(qobject_cast<QPushButton*>(map.front().first));
    box.exec();
    // A click on one of the added buttons decides the answer.
    for (const auto& [button, answer] : map)
        if (box.clickedButton() == button) return answer;
    // Closed with Escape or the title bar: the box's cancelling answer.
    for (const auto& [button, answer] : map)
        if (answer == MessageAnswer::Cancel || answer == MessageAnswer::No) return answer;
    // With no Cancel or No in the table (Ok alone, AbortRetryIgnore), closing gives the first
    // button's answer, e.g. Abort.
    return map.front().second;
}

} // namespace kelvora::gui
