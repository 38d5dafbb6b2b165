/*
 * Calls the tutor hook while a ModalCommandGuard is held, or shows an information box when no hook
 * is set.
 */
#include "catalogue/gui/tutor_page.h"

#include <QMessageBox>

#include "shell/control_states.h"
#include "shell/gui/text.h"

namespace kelvora::gui {

void openTutorPage(const TutorHook& hook, QWidget* parent, const std::string& page) {
    ModalCommandGuard guard;
    if (hook)
        hook(parent, page);
    else
        QMessageBox::information(parent, qstring(1), qstring(900));
}

} // namespace kelvora::gui
