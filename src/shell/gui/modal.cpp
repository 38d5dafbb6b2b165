#include "shell/gui/modal.h"

#include <QDialog>

#include "shell/control_states.h"

namespace kelvora::gui {

int openModal(QDialog& dialog) {
    ModalCommandGuard guard;
    return dialog.exec();
}

} // namespace kelvora::gui
