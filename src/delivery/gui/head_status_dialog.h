#pragma once
#include <QDialog>

class QLabel;

namespace kelvora::gui {

// "Treatment Head Status" (133): which head to plug in and to press its button. Modeless; Cancel
// saves its position and destroys it.
class HeadStatusDialog : public QDialog {
    Q_OBJECT
public:
    explicit HeadStatusDialog(QWidget* parent);
    void setMessage(const QString& text);
    void showPlugLine(bool on);

private:
    QLabel* message_;
    QLabel* plug_;
};

} // namespace kelvora::gui
