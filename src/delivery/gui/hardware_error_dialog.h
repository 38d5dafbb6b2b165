#pragma once
#include <QDialog>

class QLabel;

namespace kelvora::gui {

// The hardware warning dialog (141): a head the MCU suspects. Yes, No and Cancel only hide it;
// nothing is sent.
class HardwareErrorDialog : public QDialog {
    Q_OBJECT
public:
    explicit HardwareErrorDialog(QWidget* parent);
    void setMessage(const QString& text);

private:
    QLabel* message_;
};

} // namespace kelvora::gui
