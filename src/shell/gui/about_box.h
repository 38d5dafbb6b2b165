#pragma once
#include <QDialog>

namespace kelvora::gui {

// Dialog 117: the program's name, version, release date and notice.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent);
};

} // namespace kelvora::gui
