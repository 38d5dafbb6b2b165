#pragma once
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace kelvora::gui {

// The row that ends every dialog: accept (control 1, the default), reject (2) and "&Help" (3),
// right-aligned. Help stays disabled until connectHelpButton (tutor_hook.h) gives it a page.
struct DialogButtons {
    QHBoxLayout* row;
    QPushButton* accept;
    QPushButton* reject;
    QPushButton* help;
};
DialogButtons makeDialogButtons(QDialog* dialog, const QString& acceptLabel, const QString& rejectLabel);

} // namespace kelvora::gui
