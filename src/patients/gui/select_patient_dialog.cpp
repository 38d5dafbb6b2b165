/*
 * Builds the patient selection dialog over a SelectPatient model. The model supplies a list of
 * names or codes, and the edit field holds the entry, picked or typed, that Accept and Delete act
 * on. Switching between name and code updates the model and refills the list. A refill also clears
 * the edit field, which disables both actions until text is present. The list is first filled only
 * after every connection has been made.
 */
#include "patients/gui/select_patient_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/gui/dialog_buttons.h"
#include "shell/gui/dialog_placement.h"
#include "shell/gui/text.h"
#include "support/tutor_pages.h"

namespace kelvora::gui {

SelectPatientDialog::SelectPatientDialog(PatientSession& session, QWidget* parent, const TutorHook& tutor)
    : QDialog(parent), model_(session) {
    setObjectName("122");
    setWindowTitle("Select Existing Patient");
    prompt_ = new QLabel(this);
    prompt_->setObjectName("1871");
    // The list's own edit field, as in a simple combo box: type a name or pick one below.
    edit_ = new QLineEdit(this);
    edit_->setObjectName("1872edit");
    list_ = new QListWidget(this);
    list_->setObjectName("1872");
    list_->setMinimumSize(320, 260);
    prompt_->setBuddy(edit_);
    auto* byName = new QRadioButton("&name", this);
    byName->setObjectName("1873");
    auto* byCode = new QRadioButton("&code", this);
    // The radio button matching the model's mode is checked next. The toggled handler is connected
    // only later, so this first check does not refill.
    byCode->setObjectName("1874");
    (model_.byCode() ? byCode : byName)->setChecked(true);
    delete_ = new QPushButton("&Delete patient", this);
    delete_->setObjectName("1875");
    const DialogButtons buttons = makeDialogButtons(this, "&Accept", "&Reject");
    accept_ = buttons.accept;
    QPushButton* reject = buttons.reject;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(edit_);
    left->addWidget(list_);
    body->addLayout(left);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("Select by:", this));
    right->addWidget(byName);
    right->addWidget(byCode);
    right->addStretch();
    right->addWidget(delete_);
    body->addLayout(right);
    layout->addLayout(body);
    layout->addLayout(buttons.row);
    connectHelpButton(buttons.help, tutor, dialogHelpPage(122));

    // Every change of the choice counts, whether by mouse, keyboard or assistive technology.
    connect(byCode, &QRadioButton::toggled, this, [this](bool on) {
        // Only the code button is connected, and it reports both checking and unchecking. The
        // guard skips a report that matches the model's current mode.
        if (on == model_.byCode()) return;
        model_.setByCode(on);
        refill();
    });
    connect(list_, &QListWidget::currentTextChanged, this, [this](const QString& t) {
        // An empty current text, as while the list is cleared, leaves the edit field alone.
        if (!t.isEmpty()) edit_->setText(t);
    });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = list_->selectedItems();
        if (!chosen.isEmpty()) edit_->setText(chosen.front()->text());
    });
    // A double-click presses Accept, so it runs the same accept handler as the button.
    connect(list_, &QListWidget::itemDoubleClicked, accept_, &QPushButton::click);
    connect(edit_, &QLineEdit::textChanged, this, [this] { updateActions(); });
    connect(accept_, &QPushButton::clicked, this, [this] {
        if (model_.accept(cptext(edit_->text())) == FormOutcome::Close) {
            saveDialogPosition(this);
            QDialog::accept();
        }
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        // Only after a successful delete is the field emptied and the list refilled from the
        // model.
        if (model_.deletePatient(cptext(edit_->text()))) {
            edit_->clear();
            refill();
        }
    });
    connect(reject, &QPushButton::clicked, this, [this] {
        saveDialogPosition(this);
        QDialog::reject();
    });
    // usable_ records whether the fill succeeded; the widgets are refilled either way.
    usable_ = model_.fill();
    refill();
    adjustSize();
    placeDialog(this);
}

void SelectPatientDialog::refill() {
    prompt_->setText(qtext(model_.prompt()));
    // The list's accessible name follows the prompt text, which changes with the mode.
    list_->setAccessibleName(prompt_->text());
    list_->clear();
    for (const auto& item : model_.items()) list_->addItem(qtext(item));
    // After a refill the edit field always starts empty, so Accept and Delete start disabled
    // unless actionsEnabled allows empty text.
    edit_->clear();
    updateActions();
}

void SelectPatientDialog::updateActions() {
    // Accept and Delete share one enable rule, based on the edit text.
    const bool on = SelectPatient::actionsEnabled(cptext(edit_->text()));
    accept_->setEnabled(on);
    delete_->setEnabled(on);
}

} // namespace kelvora::gui
