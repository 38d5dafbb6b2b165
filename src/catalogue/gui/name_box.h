#pragma once

class QLineEdit;

namespace kelvora::gui {

// A category name box: when it loses the focus its text is cleaned of the separators of the
// MCU's text fields and of joined treatment names.
void cleanWhenLeft(QLineEdit* box);
// The box's text, cleaned (and shown so).
void cleanNow(QLineEdit* box);

} // namespace kelvora::gui
