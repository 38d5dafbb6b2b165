/*
 * Creates the accept, reject and help buttons as children of the dialog and places them
 * right-aligned in a new row layout, which the caller adds to its own layout. The object names 1,
 * 2 and 3 are the control ids, and accept is the default, so Enter triggers it.
 */
#include "shell/gui/dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace kelvora::gui {

DialogButtons makeDialogButtons(QDialog* dialog, const QString& acceptLabel, const QString& rejectLabel) {
    DialogButtons b{new QHBoxLayout, new QPushButton(acceptLabel, dialog),
                    new QPushButton(rejectLabel, dialog), new QPushButton("&Help", dialog)};
    b.accept->setObjectName("1");
    b.accept->setDefault(true);
    b.reject->setObjectName("2");
    b.help->setObjectName("3");
    b.help->setEnabled(false);
    b.row->addStretch();
    b.row->addWidget(b.accept);
    b.row->addWidget(b.reject);
    b.row->addWidget(b.help);
    return b;
}

} // namespace kelvora::gui
