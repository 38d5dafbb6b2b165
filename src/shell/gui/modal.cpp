/*
 * Runs a dialog or other modal work under a ModalCommandGuard on the controls of the main screen
 * found from a widget; with no screen, nothing is guarded.
 */
#include "shell/gui/modal.h"

#include <QDialog>

#include "shell/gui/main_window.h"

namespace kelvora::gui {

CommandsHeld::CommandsHeld(const QWidget* near) {
    if (MainScreen* screen = mainScreenOf(near)) guard_.emplace(screen->controls);
}

int openModal(QDialog& dialog) {
    // Made before exec() so the guard covers the whole modal loop and ends when openModal returns.
    const CommandsHeld held(&dialog);
    return dialog.exec();
}

} // namespace kelvora::gui
