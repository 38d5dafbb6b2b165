/*
 * Builds the Edit/delete dialog around an EditCustomNames that reads the Prescribe Treatment
 * selection once, at construction. Rows down to the edit level are shown, but only that level's
 * box is enabled and only its Delete button is visible. The tutor row appears only at level 2.
 * Accept and each Delete go through apply, which cleans the box, asks the rules, and then closes
 * the dialog or sends the focus back to the field to correct.
 */
#include "catalogue/gui/edit_names_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/gui/name_box.h"
#include "catalogue/prescribe_treatment.h"
#include "shell/gui/dialog_buttons.h"
#include "shell/gui/dialog_placement.h"
#include "shell/gui/text.h"
#include "shell/gui/tutor_hook.h"

namespace kelvora::gui {
namespace {

// Parallel arrays indexed by level 0-2; a 0 in kLabelIds leaves the A label without an object
// name.
constexpr int kBoxIds[3] = {kNameBoxA, kNameBoxB, kNameBoxC};
constexpr int kDeleteIds[3] = {4051, 4052, 4053};
constexpr int kLabelIds[3] = {0, 1081, 1082};
constexpr const char* kLabels[3] = {"A:", "&B:", "&C:"};

} // namespace

EditNamesDialog::EditNamesDialog(CatalogueSession& catalogue, TutorHook tutor, QWidget* parent)
    : QDialog(parent), rules_(catalogue), tutor_(std::move(tutor)) {
    setObjectName("132");
    setWindowTitle("Edit/delete Custom Treatment Names");
    const int level = rules_.editLevel();
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The tab chain holds at most the edit box, its Delete button, the tutor box and three
    // buttons, so six of the twelve places are used.
    QWidget* order[12] = {};
    int ordered = 0;
    for (int i = 0; i < 3; ++i) {
        // A gets its mnemonic only when it is the editable row, since otherwise its box is
        // disabled.
        auto* label = new QLabel(i == 0 && level == 0 ? "&A:" : kLabels[i], this);
        if (kLabelIds[i]) label->setObjectName(QString::number(kLabelIds[i]));
        boxes_[i] = new QLineEdit(qtext(rules_.name(i)), this);
        boxes_[i]->setObjectName(QString::number(kBoxIds[i]));
        boxes_[i]->setAccessibleName(QString("Category ") + QChar('A' + i));
        boxes_[i]->setMaxLength(static_cast<int>(kCategoryNameMax));
        boxes_[i]->setMinimumWidth(360);
        boxes_[i]->setEnabled(i == level);
        label->setBuddy(boxes_[i]);
        // A renamed category must not carry the separators either.
        cleanWhenLeft(boxes_[i]);
        auto* remove = new QPushButton("&Delete", this);
        remove->setObjectName(QString::number(kDeleteIds[i]));
        remove->setAutoDefault(false);
        // Each Delete passes its own level, which apply uses both as the row to read and as the
        // level to remove.
        connect(remove, &QPushButton::clicked, this, [this, i] { apply(i); });
        const bool shown = i <= level;
        label->setVisible(shown);
        boxes_[i]->setVisible(shown);
        remove->setVisible(i == level);
        grid->addWidget(label, i, 0);
        grid->addWidget(boxes_[i], i, 1);
        grid->addWidget(remove, i, 2);
        if (i == level) {
            order[ordered++] = boxes_[i];
            order[ordered++] = remove;
        }
    }
    auto* tutorLabel = new QLabel("&Tutor file name:", this);
    tutorLabel->setObjectName("1083");
    tutorBox_ = new QLineEdit(qtext(rules_.tutor()), this);
    tutorBox_->setObjectName("1088");
    tutorBox_->setAccessibleName("Tutor file name");
    tutorBox_->setMaxLength(static_cast<int>(kTutorNameMax));
    tutorLabel->setBuddy(tutorBox_);
    tutorLabel->setVisible(level == 2);
    tutorBox_->setVisible(level == 2);
    grid->addWidget(tutorLabel, 3, 0);
    grid->addWidget(tutorBox_, 3, 1);
    if (level == 2) order[ordered++] = tutorBox_;
    layout->addLayout(grid);

    const DialogButtons buttons = makeDialogButtons(this, "&Accept", "&Reject");
    QPushButton* accept = buttons.accept;
    QPushButton* reject = buttons.reject;
    QPushButton* help = buttons.help;
    help->setObjectName("163");
    for (QPushButton* b : {accept, reject, help}) order[ordered++] = b;
    layout->addLayout(buttons.row);
    // Tab moves only among the controls added to `order`: the editable box, its Delete, the tutor
    // box and the buttons.
    for (int i = 0; i + 1 < ordered; ++i) setTabOrder(order[i], order[i + 1]);
    // -1 means a rename at the edit level rather than a deletion.
    connect(accept, &QPushButton::clicked, this, [this] { apply(-1); });
    connect(reject, &QPushButton::clicked, this, [this] {
        saveDialogPosition(this);
        QDialog::reject();
    });
    connectHelpButton(help, tutor_, kEditNamesHelpPage);
    adjustSize();
    placeDialog(this);
    boxes_[level]->setFocus();
}

// The box is cleaned before its text is read, so the rules get a cleaned name even when
// editingFinished never fired. Done closes the dialog; the other outcomes select the field to
// correct.
void EditNamesDialog::apply(int deleteLevel) {
    const int level = deleteLevel >= 0 ? deleteLevel : rules_.editLevel();
    cleanNow(boxes_[level]);
    switch (rules_.apply(deleteLevel, cptext(boxes_[level]->text()), cptext(tutorBox_->text()))) {
    case EditCustomNames::Outcome::Done:
        saveDialogPosition(this);
        accept();
        return;
    case EditCustomNames::Outcome::CorrectTutor:
        tutorBox_->setFocus();
        tutorBox_->selectAll();
        return;
    case EditCustomNames::Outcome::CorrectName:
        boxes_[level]->setFocus();
        boxes_[level]->selectAll();
        return;
    }
}

} // namespace kelvora::gui
