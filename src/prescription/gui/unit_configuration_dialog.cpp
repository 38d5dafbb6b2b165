/*
 * Builds the Professional Unit Configuration dialog, with the form's head names in a list on the
 * left and a column of buttons on the right. Most buttons simply forward to the
 * UnitConfigurationForm. Edit, or activating a list item, opens a modal HeadSpecificDialog for the
 * chosen head's model code, using the form's MCU access and this dialog's hooks. Done saves the
 * position and closes with reject.
 */
#include "prescription/gui/unit_configuration_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/paths.h"
#include "prescription/gui/head_specific_dialog.h"
#include "shell/gui/dialog_placement.h"
#include "shell/gui/modal.h"
#include "shell/gui/text.h"
#include "shell/gui/tutor_hook.h"
#include "shell/string_table.h"
#include "support/tutor_pages.h"

namespace kelvora::gui {

UnitConfigurationDialog::UnitConfigurationDialog(Heads& heads, const PrescriptionDialogHooks& hooks,
                                                 QWidget* parent)
    : QDialog(parent), form_(heads, nativePath(LoadString(49))), hooks_(hooks) {
    setObjectName("126");
    setWindowTitle("Professional Unit Configuration");
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    heads_ = new QListWidget(this);
    heads_->setObjectName("4067");
    for (const std::string& name : form_.heads()) heads_->addItem(qtext(name));
    // The first head is preselected so Edit works at once. An empty list leaves no current row,
    // and Edit stays disabled.
    if (heads_->count() > 0) heads_->setCurrentRow(0);
    heads_->setMinimumWidth(240);
    auto* headsLabel = new QLabel("&Treatment heads:", this);
    headsLabel->setBuddy(heads_);
    left->addWidget(headsLabel);
    left->addWidget(heads_);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    // Adds a button to the right column with a numeric object name and a width 24 px wider than
    // its size hint.
    const auto button = [this, right](int id, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        b->setMinimumWidth(b->sizeHint().width() + 24);
        right->addWidget(b);
        return b;
    };
    QPushButton* edit = button(4066, "&Edit Parameters...");
    QPushButton* all = button(4077, "Set Default &Parameters for ALL Heads");
    QPushButton* clear = button(170, "&Clear Controller Memory");
    QPushButton* display = button(164, "D&isplay Data");
    right->addStretch();
    QPushButton* help = button(163, "&Help");
    QPushButton* done = button(2, "&Done");
    done->setDefault(true);
    layout->addLayout(right);

    edit->setEnabled(heads_->count() > 0);
    display->setEnabled(form_.displayDataEnabled());
    // The row is -1 when the current item is lost, and this disables Edit.
    connect(heads_, &QListWidget::currentRowChanged, this, [edit](int row) { edit->setEnabled(row >= 0); });
    // Activating an item, by double-click or Enter, does the same as Edit.
    connect(heads_, &QListWidget::itemActivated, this, [this] { editParameters(); });
    connect(edit, &QPushButton::clicked, this, [this] { editParameters(); });
    connect(all, &QPushButton::clicked, this, [this] { form_.setAllDefaults(); });
    connect(clear, &QPushButton::clicked, this, [this] { form_.clearControllerMemory(); });
    connect(display, &QPushButton::clicked, this, [this] { form_.displayData(); });
    connectHelpButton(help, hooks_.tutor, dialogHelpPage(126));
    // The dialog has no accept path: Done and Escape both end in reject, and the runner ignores
    // the result.
    connect(done, &QPushButton::clicked, this, [this] {
        saveDialogPosition(this);
        QDialog::reject();
    });
    adjustSize();
    placeDialog(this);
}

void UnitConfigurationDialog::editParameters() {
    QListWidgetItem* item = heads_->currentItem();
    if (!item) return;
    // The item text is converted back and mapped to a model code by the form. start runs before
    // openModal so the requests go out once the child has registered its form with the replies
    // hook.
    HeadSpecificDialog dialog(form_.modelCodeOf(cptext(item->text())), form_.mcu(), hooks_, this);
    dialog.start();
    openModal(dialog);
}

} // namespace kelvora::gui
