/*
 * Opens a help page through the given hook, or shows a string-table notice when no hook is set,
 * and wires Help buttons to do so.
 */
#include "shell/gui/tutor_hook.h"

#include <QMessageBox>
#include <QPushButton>

#include "shell/gui/text.h"

namespace kelvora::gui {

void showTutorPage(const TutorHook& hook, QWidget* parent, const std::string& page) {
    if (hook) {
        hook(parent, page);
        return;
    }
    QMessageBox::information(parent, qstring(1), qstring(900));
}

void connectHelpButton(QPushButton* help, const TutorHook& hook, const std::string& page) {
    help->setEnabled(true);
    // The hook and page are copied into the lambda. The parent is looked up at each click as the
    // button's top-level window, and the connection ends with the button.
    QObject::connect(help, &QPushButton::clicked, help,
                     [help, hook, page] { showTutorPage(hook, help->window(), page); });
}

} // namespace kelvora::gui
