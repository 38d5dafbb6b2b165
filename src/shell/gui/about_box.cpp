/*
 * Builds the modeless About dialog on a white background. It shows the program icon beside four
 * string-table lines, the first in bold, and an OK button that saves the dialog's position and
 * then closes it. The position is restored from the caption once the layout has its final size.
 */
#include "shell/gui/about_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/gui/dialog_placement.h"
#include "shell/gui/text.h"

namespace kelvora::gui {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    // The object name is the dialog's id.
    setObjectName("117");
    setWindowTitle(qtext("About Kelvora\xAE"));
    setModal(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(":/kelvora-icon.png").pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    auto* lines = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        // The lines come from strings 1 to 4 and are named 1821 to 1824.
        auto* label = new QLabel(qstring(1 + i), this);
        label->setObjectName(QString::number(1821 + i));
        if (i == 0) {
            QFont f = label->font();
            f.setBold(true);
            label->setFont(f);
        }
        lines->addWidget(label);
    }
    row->addLayout(lines);
    layout->addLayout(row);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName("1");
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        saveDialogPosition(this);
        close();
    });
    // The layout is sized first so that placeDialog centres the real frame size on the first
    // showing.
    adjustSize();
    placeDialog(this);
}

} // namespace kelvora::gui
