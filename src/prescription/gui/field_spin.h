#pragma once
#include <QAbstractSpinBox>
#include <functional>

class QLineEdit;

namespace kelvora::gui {

// An edit field with its spin buttons: the edit carries the field's control id, the spin box the
// spin's. A press hands the text to `step`, which returns the text after it (the rules of each
// field differ too much for QSpinBox).
class FieldSpin : public QAbstractSpinBox {
    Q_OBJECT
public:
    FieldSpin(int editId, int spinId, QWidget* parent);

    QLineEdit* edit() const { return lineEdit(); }
    void setStepRule(std::function<QString(const QString& text, bool up)> rule) { rule_ = std::move(rule); }
    // Shows or hides the buttons (the field stays).
    void setButtonsShown(bool shown);
    void stepBy(int steps) override;

signals:
    // The text was changed by a press of the buttons or an arrow key.
    void stepped();
    void focused();

protected:
    StepEnabled stepEnabled() const override;
    void focusInEvent(QFocusEvent* event) override;

private:
    std::function<QString(const QString&, bool)> rule_;
};

} // namespace kelvora::gui
