/*
 * Presents a FactorsForm as three group boxes of three exclusive radio buttons, a deviation label
 * under each group and a bold result label. Each newly checked radio is passed to form_.choose,
 * then refresh() redraws every label and Accept's enabled state from the form. Accept writes the
 * options into the entry through form_.accept() before closing; Reject closes without touching the
 * entry. In view-only mode the radios are disabled and the reject button gets another label.
 */
#include "patients/gui/factors_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/gui/dialog_buttons.h"
#include "shell/gui/dialog_placement.h"
#include "shell/gui/text.h"
#include "support/tutor_pages.h"

namespace kelvora::gui {

FactorsDialog::FactorsDialog(PatientIndexEntry& entry, bool viewOnly, QWidget* parent, const TutorHook& tutor)
    : QDialog(parent), form_(entry, viewOnly) {
    setObjectName("120");
    setWindowTitle("Factors");
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    for (int g = 0; g < 3; ++g) {
        // Group g takes id 32 + g for its box, 35 + g * 3 + o for its radios and 4046 + g for its
        // deviation label, e.g. group 1 option 2 is radio 40.
        auto* box = new QGroupBox(qstring(32 + g), this);
        box->setObjectName(QString::number(32 + g));
        auto* col = new QVBoxLayout(box);
        // One QButtonGroup per box makes its three options exclusive among themselves without
        // tying the groups together.
        auto* exclusive = new QButtonGroup(box);
        for (int o = 0; o < 3; ++o) {
            const int id = 35 + g * 3 + o;
            auto* r = new QRadioButton(qstring(id), box);
            r->setObjectName(QString::number(id));
            // The initial check happens before the toggled handler is connected, so it does not
            // call choose; changed_ stays false and Accept starts disabled.
            r->setChecked(form_.option(static_cast<FactorGroup>(g)) == o);
            r->setEnabled(!viewOnly);
            exclusive->addButton(r);
            col->addWidget(r);
            // radios_ is indexed g * 3 + o, matching the id order above.
            radios_[g * 3 + o] = r;
            // The keyboard and assistive technology check a radio without clicking it.
            connect(r, &QRadioButton::toggled, this, [this, g, o](bool on) {
                // Unchecking the previous radio also emits toggled(false); only the newly checked
                // one reaches the form.
                if (!on) return;
                form_.choose(static_cast<FactorGroup>(g), o);
                refresh();
            });
        }
        auto* dev = new QLabel(box);
        dev->setObjectName(QString::number(4046 + g));
        auto* devRow = new QHBoxLayout;
        devRow->addWidget(dev);
        devRow->addWidget(new QLabel("%", box));
        devRow->addStretch();
        col->addLayout(devRow);
        deviations_[g] = dev;
        groups->addWidget(box);
    }
    layout->addLayout(groups);
    auto* resultRow = new QHBoxLayout;
    resultRow->addWidget(new QLabel("Resulting patient factor:", this));
    result_ = new QLabel(this);
    result_->setObjectName("4049");
    QFont bold = result_->font();
    bold.setBold(true);
    result_->setFont(bold);
    resultRow->addWidget(result_);
    resultRow->addStretch();
    layout->addLayout(resultRow);

    const DialogButtons buttons =
        makeDialogButtons(this, "&Accept", viewOnly ? qstring(217) : QString("&Reject"));
    accept_ = buttons.accept;
    QPushButton* reject = buttons.reject;
    layout->addLayout(buttons.row);
    connectHelpButton(buttons.help, tutor, dialogHelpPage(120));
    connect(accept_, &QPushButton::clicked, this, [this] {
        form_.accept();
        saveDialogPosition(this);
        QDialog::accept();
    });
    connect(reject, &QPushButton::clicked, this, [this] {
        saveDialogPosition(this);
        QDialog::reject();
    });
    // refresh touches the deviation labels, result_ and accept_, so it may run only once all of
    // them exist.
    refresh();
    adjustSize();
    placeDialog(this);
}

void FactorsDialog::refresh() {
    for (int g = 0; g < 3; ++g)
        deviations_[g]->setText(qtext(form_.deviationText(static_cast<FactorGroup>(g))));
    result_->setText(qtext(form_.resultText()));
    // Accept is enabled only in an editable dialog after at least one choice has been made.
    accept_->setEnabled(form_.acceptEnabled());
}

} // namespace kelvora::gui
