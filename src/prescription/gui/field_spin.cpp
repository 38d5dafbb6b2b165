/*
 * A spin box whose buttons and arrow keys replace the edit's text through a per-field rule rather
 * than a numeric value. Each press emits stepped(), and each focus-in emits focused(), which the
 * dialog uses to choose which field shows its buttons.
 */
#include "prescription/gui/field_spin.h"

#include <QLineEdit>

namespace kelvora::gui {

FieldSpin::FieldSpin(int editId, int spinId, QWidget* parent) : QAbstractSpinBox(parent) {
    setObjectName(QString::number(spinId));
    lineEdit()->setObjectName(QString::number(editId));
    setKeyboardTracking(true);
    // Text that does not fit the field is reverted to the last accepted text.
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setAccelerated(false);
}

void FieldSpin::setButtonsShown(bool shown) {
    setButtonSymbols(shown ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
}

void FieldSpin::stepBy(int steps) {
    // Without a rule, or when read-only or disabled, a press does nothing and stepped() is not
    // emitted.
    if (!rule_ || isReadOnly() || !isEnabled()) return;
    QString text = lineEdit()->text();
    // The rule runs once per step, with the direction taken from the sign; for example, a page
    // step of -10 applies the downward rule ten times.
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) text = rule_(text, steps > 0);
    lineEdit()->setText(text);
    lineEdit()->selectAll();
    emit stepped();
}

QAbstractSpinBox::StepEnabled FieldSpin::stepEnabled() const {
    // A read-only spin box disables both directions.
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void FieldSpin::focusInEvent(QFocusEvent* event) {
    // The base handler runs first, so the field already has focus when focused() is emitted.
    QAbstractSpinBox::focusInEvent(event);
    emit focused();
}

} // namespace kelvora::gui
