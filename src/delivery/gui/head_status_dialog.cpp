/*
 * Builds the modeless head-status dialog: a centred plain-text message, a bold red plug-in line
 * that stays hidden until asked for, and a centred Cancel button. The dialog deletes itself on
 * close, so whoever holds it needs a guarded pointer. setMessage and showPlugLine refit the size
 * after each change, and the constructor beeps once for each dialog it creates.
 */
#include "delivery/gui/head_status_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/gui/dialog_placement.h"

namespace kelvora::gui {

HeadStatusDialog::HeadStatusDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("133");
    setWindowTitle("Treatment Head Status");
    setModal(false);
    // Because of WA_DeleteOnClose, Cancel's close() ends the dialog's life, while hide() elsewhere
    // keeps it.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    message_ = new QLabel(this);
    message_->setObjectName("2301");
    message_->setAlignment(Qt::AlignCenter);
    message_->setTextFormat(Qt::PlainText);
    layout->addWidget(message_);
    plug_ = new QLabel("HEAD MUST BE PLUGGED IN", this);
    plug_->setObjectName("2302");
    plug_->setAlignment(Qt::AlignCenter);
    QPalette red = plug_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    plug_->setPalette(red);
    QFont bold = plug_->font();
    bold.setBold(true);
    plug_->setFont(bold);
    // Starts hidden, so only showPlugLine(true) makes the line appear.
    plug_->hide();
    layout->addWidget(plug_);

    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("2");
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel);
    row->addStretch();
    layout->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, [this] {
        // The position is saved before close(), since close() starts the dialog's destruction.
        saveDialogPosition(this);
        close();
    });
    setMinimumWidth(360);
    adjustSize();
    placeDialog(this);
    QApplication::beep();
}

void HeadStatusDialog::setMessage(const QString& text) {
    message_->setText(text);
    // adjustSize lets the dialog grow or shrink to fit the new text.
    adjustSize();
}

void HeadStatusDialog::showPlugLine(bool on) {
    plug_->setVisible(on);
    // Shrinks the dialog again when the line is hidden, so no empty gap is left behind.
    adjustSize();
}

} // namespace kelvora::gui
