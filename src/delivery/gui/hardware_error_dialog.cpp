/*
 * Builds the modeless hardware warning dialog: a word-wrapped plain-text message above a row of
 * three buttons. Every button only hides the dialog and never destroys it, so the same object can
 * be shown again with a new message through setMessage.
 */
#include "delivery/gui/hardware_error_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/gui/dialog_placement.h"
#include "shell/gui/text.h"

namespace kelvora::gui {

HardwareErrorDialog::HardwareErrorDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("141");
    setWindowTitle(qtext("Kelvora\xAE Hardware Error Message"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    message_ = new QLabel(this);
    message_->setObjectName("4080");
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    layout->addWidget(message_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    // Each pair gives a button's object name first and its label second; the label goes through tr
    // before it is shown.
    const std::pair<const char*, const char*> buttons[] = {
        {"4081", "&Yes"}, {"4082", "&No"}, {"2", "Cancel"}};
    for (const auto& [id, label] : buttons) {
        auto* b = new QPushButton(tr(label), this);
        b->setObjectName(id);
        // Clicking any button sends no reply and only hides the dialog; a later show brings it
        // back unchanged.
        connect(b, &QPushButton::clicked, this, &QWidget::hide);
        row->addWidget(b);
    }
    layout->addLayout(row);
    setMinimumWidth(360);
    adjustSize();
    placeDialog(this);
}

void HardwareErrorDialog::setMessage(const QString& text) {
    // The label uses plain-text format, so markup in the text is shown literally and long lines
    // wrap.
    message_->setText(text);
}

} // namespace kelvora::gui
