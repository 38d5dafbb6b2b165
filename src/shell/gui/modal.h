#pragma once
#include <optional>

#include "shell/control_states.h"

class QDialog;
class QWidget;

namespace kelvora::gui {

// Runs a dialog modally from the main window: the six command buttons are disabled meanwhile
// and each gets its earlier state back afterwards. Returns the dialog's result.
int openModal(QDialog& dialog);

// The same for modal work that is not one dialog (a dialog run by a hook, a message): holds the
// command buttons of the main window `near` belongs to while it lives.
class CommandsHeld {
public:
    explicit CommandsHeld(const QWidget* near);

private:
    std::optional<ModalCommandGuard> guard_;
};

} // namespace kelvora::gui
