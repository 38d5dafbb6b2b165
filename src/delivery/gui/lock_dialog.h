#pragma once
#include <QDialog>

namespace kelvora::gui {

// "Kelvora® System Lock Message" (136), modal, centred on the screen.
class LockDialog : public QDialog {
    Q_OBJECT
public:
    explicit LockDialog(QWidget* parent);
};

} // namespace kelvora::gui
