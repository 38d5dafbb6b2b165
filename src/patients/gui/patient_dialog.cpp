/*
 * Builds the new or edit patient dialog over a PatientForm that holds a working copy of the
 * patient. The fields start from that copy, and the typed values reach the form only when Accept
 * is pressed; the form's outcome decides whether the dialog closes. Changes to the name or code
 * re-check whether Accept is enabled. Leaving the day or year field, or changing the month, passes
 * the date through correctBirthDate and writes the corrected values back.
 */
#include "patients/gui/patient_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "patients/gui/factors_dialog.h"
#include "shell/gui/dialog_buttons.h"
#include "shell/gui/dialog_placement.h"
#include "shell/gui/modal.h"
#include "shell/gui/text.h"
#include "support/tutor_pages.h"

namespace kelvora::gui {
namespace {
const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The object name carries the numeric control id, and the maximum length caps input, for example 8
// characters for a code.
QLineEdit* field(QWidget* parent, int id, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::number(id));
    e->setMaxLength(maxLength);
    return e;
}
} // namespace

PatientDialog::PatientDialog(PatientSession& session, QWidget* parent, TutorHook tutor)
    : QDialog(parent), form_(session), tutor_(std::move(tutor)) {
    setObjectName("121");
    setWindowTitle(form_.editing() ? "Edit Patient" : "New Patient");
    const PatientIndexEntry& w = form_.workingCopy();

    name_ = field(this, 1031, 50);
    name_->setText(qtext(w.nameText()));
    code_ = field(this, 1032, 8);
    code_->setText(qtext(w.codeText()));
    // The code can be typed only for a new patient; while editing it stays fixed.
    code_->setEnabled(!form_.editing());
    month_ = new QComboBox(this);
    month_->setObjectName("1035");
    for (const char* m : kMonths) month_->addItem(m);
    // The clamp keeps a stored month outside 0-11 on the list, for example 15 shows as "Dec".
    month_->setCurrentIndex(std::clamp(w.birthMonth(), 0, 11));
    day_ = field(this, 1036, 2);
    // The validator only limits the day to two digits; the calendar check is left to correctDate.
    day_->setValidator(new QIntValidator(0, 99, day_));
    day_->setText(QString::number(w.birthDay()));
    year_ = field(this, 1037, 4);
    year_->setValidator(new QIntValidator(0, 9999, year_));
    year_->setText(QString::number(w.birthYear()));

    auto* form = new QFormLayout;
    form->addRow("&Name:", name_);
    form->addRow("&Code number:", code_);
    auto* date = new QHBoxLayout;
    date->addWidget(month_);
    date->addWidget(day_);
    date->addWidget(year_);
    // One label for three fields: the day and year carry their own names.
    month_->setAccessibleName(qstring(642));
    day_->setAccessibleName(qstring(643));
    year_->setAccessibleName(qstring(644));
    auto* dateLabel = new QLabel("Date of &birth:", this);
    dateLabel->setBuddy(month_);
    form->addRow(dateLabel, date);

    auto* factors = new QPushButton("&Factors", this);
    factors->setObjectName("1039");
    const DialogButtons buttons = makeDialogButtons(this, "&Accept", "&Reject");
    accept_ = buttons.accept;
    QPushButton* reject = buttons.reject;
    // Factors goes first in the button row, ahead of the buttons that makeDialogButtons placed.
    buttons.row->insertWidget(0, factors);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    connectHelpButton(buttons.help, tutor_, dialogHelpPage(121));

    connect(name_, &QLineEdit::textChanged, this, [this] { updateAccept(); });
    connect(code_, &QLineEdit::textChanged, this, [this] { updateAccept(); });
    // On leaving the code field, its text is replaced by normalisePatientCode's result. Any change
    // to the text fires textChanged, and so updateAccept.
    connect(code_, &QLineEdit::editingFinished, this,
            [this] { code_->setText(qtext(normalisePatientCode(cptext(code_->text())))); });
    connect(day_, &QLineEdit::editingFinished, this, [this] { correctDate(); });
    connect(year_, &QLineEdit::editingFinished, this, [this] { correctDate(); });
    connect(month_, &QComboBox::currentIndexChanged, this, [this] { correctDate(); });
    connect(factors, &QPushButton::clicked, this, [this] {
        // The factors dialog works on the form's working copy, not on the session's patient. It
        // passes false here, where the Factors command passes whether a patient is selected.
        FactorsDialog d(form_.workingCopy(), false, this, tutor_);
        openModal(d);
    });
    connect(accept_, &QPushButton::clicked, this, [this] {
        // The date is corrected first, so the fields and the BirthDate read next agree.
        correctDate();
        const BirthDate d{month_->currentIndex(), day_->text().toInt(), year_->text().toInt()};
        // Any outcome other than Close keeps the dialog open with the typed values.
        if (form_.accept(cptext(name_->text()), cptext(code_->text()), d) == FormOutcome::Close) {
            saveDialogPosition(this);
            QDialog::accept();
        }
    });
    connect(reject, &QPushButton::clicked, this, [this] {
        saveDialogPosition(this);
        QDialog::reject();
    });
    // Sets Accept's first state from the prefilled name and code.
    updateAccept();
    adjustSize();
    placeDialog(this);
}

void PatientDialog::correctDate() {
    // Empty or non-numeric day or year text reads as 0 through toInt before the correction.
    const BirthDate d =
        correctBirthDate({month_->currentIndex(), day_->text().toInt(), year_->text().toInt()});
    // A field is rewritten only when the corrected number differs from its text.
    if (day_->text() != QString::number(d.day)) day_->setText(QString::number(d.day));
    if (year_->text() != QString::number(d.year)) year_->setText(QString::number(d.year));
}

void PatientDialog::updateAccept() {
    // Both texts go through cptext before PatientForm::acceptEnabled judges them.
    accept_->setEnabled(PatientForm::acceptEnabled(cptext(name_->text()), cptext(code_->text())));
}

} // namespace kelvora::gui
