/*
 * Opens the tutor modally: a fresh TutorBook on the viewer's folder, set to the page, shown by
 * TutorDialog while CommandsHeld lives.
 */
#include "support/gui/tutor_viewer.h"

#include "shell/gui/modal.h"
#include "support/gui/tutor_dialog.h"

namespace kelvora::gui {

void TutorViewer::show(QWidget* parent, const std::string& page) const {
    const CommandsHeld held(parent);
    TutorBook book(folder_);
    book.setTutorPage(page);
    TutorDialog dialog(book, parent);
    dialog.exec();
}

} // namespace kelvora::gui
