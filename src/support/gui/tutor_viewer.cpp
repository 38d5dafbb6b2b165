#include "support/gui/tutor_viewer.h"

#include "shell/control_states.h"
#include "support/gui/tutor_dialog.h"

namespace kelvora::gui {

void TutorViewer::show(QWidget* parent, const std::string& page) const {
    ModalCommandGuard guard;
    TutorBook book(folder_);
    book.setTutorPage(page);
    TutorDialog dialog(book, parent);
    dialog.exec();
}

} // namespace kelvora::gui
