/*
 * Builds the modal lock notice: two centred lines, the first in bold, and a default OK button that
 * saves the dialog's position and then accepts. This dialog does not use placeDialog; it is
 * centred on the primary screen once it has its final size.
 */
#include "delivery/gui/lock_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "shell/gui/dialog_placement.h"
#include "shell/gui/text.h"

namespace kelvora::gui {

LockDialog::LockDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("136");
    setWindowTitle(qtext("Kelvora\xAE System Lock Message"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* locked = new QLabel("System is LOCKED", this);
    QFont bold = locked->font();
    bold.setBold(true);
    locked->setFont(bold);
    locked->setAlignment(Qt::AlignCenter);
    layout->addWidget(locked);
    auto* text = new QLabel("You must unlock the Kelvora unit before proceeding.", this);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName("1");
    // As the default button, OK is triggered by Enter.
    ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addStretch();
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this] {
        saveDialogPosition(this);
        accept();
    });
    adjustSize();
    // adjustSize runs first so rect() holds the final size, then the dialog's centre is moved onto
    // the screen's centre. For example, a 300x100 dialog on a 1920x1080 screen ends up at about
    // (810, 490). With no primary screen the dialog keeps Qt's own placement.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

} // namespace kelvora::gui
