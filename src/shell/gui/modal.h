#pragma once

class QDialog;

namespace kelvora::gui {

// Runs a dialog modally from the main window: the six command buttons are disabled meanwhile
// and each gets its earlier state back afterwards. Returns the dialog's result.
int openModal(QDialog& dialog);

} // namespace kelvora::gui
