/*
 * Builds the Prescribe Treatment dialog on a PrescribeTreatment object, which holds all rules and
 * state; the widgets only pass user actions to it and then call render, which copies the rules'
 * lists, control states, protocol choice and head index back into the widgets. render blocks each
 * widget's signals while writing, so showing state never comes back as a new user choice. Each
 * widget's object name is its numeric control id, and the rules' ControlStates are keyed by the
 * same ids. runPrescribeTreatment runs the dialog modally for a prescription, and
 * pickTreatmentEntry runs it in pick mode.
 */
#include "catalogue/gui/prescribe_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "catalogue/gui/edit_names_dialog.h"
#include "catalogue/gui/substitution_progress.h"
#include "shell/control_states.h"
#include "shell/gui/dialog_placement.h"
#include "shell/gui/modal.h"
#include "shell/gui/text.h"
#include "shell/gui/tutor_hook.h"

namespace kelvora::gui {
namespace {

// Indexed by list position 0 to 2, in step with lists_ and labels_; the ids serve both as object
// names and as keys into the rules' ControlStates.
constexpr int kListIds[3] = {kListA, kListB, kListC};
constexpr int kLabelIds[3] = {kLabelA, kLabelB, kLabelC};
constexpr const char* kLabelTexts[3] = {"A", "B", "C"};
constexpr const char* kArraysLabel = "QA-R 620 and QA-I 1240 arrays";

// Every dialog button gets its control id as object name; autoDefault is off so that Enter goes to
// the one button made default, Accept, and not to whichever button has focus.
QPushButton* button(QWidget* parent, int id, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    return b;
}

// Brings a list widget in line with a CatalogueList. The items are replaced only when some text
// differs, so an unchanged list keeps its scroll position: 5 items against 5 equal texts leave the
// widget untouched, while 5 against 4 rebuild it. Callers block the widget's signals, so setting
// the row here does not come back as a user selection.
void showList(QListWidget* w, const CatalogueList& list) {
    QStringList items;
    for (const std::string& item : list.items) items << qtext(item);
    bool same = w->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i) same = w->item(i)->text() == items[i];
    if (!same) {
        w->clear();
        w->addItems(items);
    }
    // Without a choice in the rules the widget loses both its current row and any highlighted
    // item.
    if (list.hasSelection()) {
        w->setCurrentRow(list.selected);
    } else {
        w->setCurrentRow(-1);
        w->clearSelection();
    }
}

} // namespace

// The rules object is built from the session and setup before any widget exists, and its open step
// runs only after every widget is connected, just before the first render.
PrescribeDialog::PrescribeDialog(const PrescribeHooks& hooks, bool pickMode, QWidget* parent)
    : QDialog(parent), hooks_(hooks), rules_(*hooks.catalogue, hooks.setup, pickMode) {
    setObjectName("118");
    setWindowTitle("Prescribe Treatment");
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        labels_[i] = new QLabel(kLabelTexts[i], this);
        labels_[i]->setObjectName(QString::number(kLabelIds[i]));
        lists_[i] = new QListWidget(this);
        lists_[i]->setObjectName(QString::number(kListIds[i]));
        lists_[i]->setAccessibleName(QString("Category ") + kLabelTexts[i]);
        lists_[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        lists_[i]->setMinimumSize(240, 260);
        labels_[i]->setBuddy(lists_[i]);
        grid->addWidget(labels_[i], 0, i);
        grid->addWidget(lists_[i], 1, i);
        // The practitioner's choice is the selection: focus alone makes a first item current
        // without choosing it.
        connect(lists_[i], &QListWidget::itemSelectionChanged, this, [this, i] {
            const QList<QListWidgetItem*> chosen = lists_[i]->selectedItems();
            // An emptied selection, as when the list is cleared, is not a choice and leaves the
            // rules as they are.
            if (chosen.isEmpty()) return;
            const int row = lists_[i]->row(chosen.front());
            if (i == 0) rules_.selectA(row);
            if (i == 1) rules_.selectB(row);
            if (i == 2) rules_.selectC(row);
            // A choice in one list refills or disables the others in the rules, so the whole
            // dialog is shown again.
            render();
        });
    }
    left->addLayout(grid);
    customSelected_ = new QLabel("Unnamed custom treatment has been selected.", this);
    customSelected_->setObjectName(QString::number(kCustomSelected));
    left->addWidget(customSelected_);

    auto* headRow = new QHBoxLayout;
    headsLabel_ = new QLabel("Head to &Use:", this);
    headsLabel_->setObjectName(QString::number(kHeadToUseLabel));
    heads_ = new QComboBox(this);
    heads_->setObjectName(QString::number(kHeadToUse));
    heads_->setAccessibleName("Head to Use");
    heads_->setMinimumContentsLength(24);
    headsLabel_->setBuddy(heads_);
    headRow->addWidget(headsLabel_);
    headRow->addWidget(heads_);
    headRow->addStretch();
    left->addLayout(headRow);
    // A user's choice only: the combo also follows each loaded treatment.
    connect(heads_, &QComboBox::activated, this, &PrescribeDialog::onHeadChosen);

    auto* protocolRow = new QHBoxLayout;
    protocolsLabel_ = new QLabel("&Protocols for:", this);
    protocolsLabel_->setObjectName(QString::number(kProtocolsLabel));
    biColour_ = new QRadioButton(this);
    biColour_->setObjectName(QString::number(kBiColourProtocols));
    arrays_ = new QRadioButton(kArraysLabel, this);
    arrays_->setObjectName(QString::number(kArrayProtocols));
    auto* group = new QButtonGroup(this);
    group->addButton(biColour_);
    group->addButton(arrays_);
    protocolsLabel_->setBuddy(biColour_);
    protocolRow->addWidget(protocolsLabel_);
    protocolRow->addWidget(biColour_);
    protocolRow->addWidget(arrays_);
    protocolRow->addStretch();
    left->addLayout(protocolRow);
    // Both buttons emit toggled on a change, one going off and one going on; acting only on the
    // one switched on calls onProtocols once per change.
    connect(biColour_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) onProtocols(true);
    });
    connect(arrays_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) onProtocols(false);
    });
    outer->addLayout(left, 1);

    auto* column = new QVBoxLayout;
    accept_ = button(this, kCatalogueAccept, "&Accept");
    accept_->setDefault(true);
    auto* reject = button(this, 2, "&Reject");
    customize_ = button(this, kCustomize, "&Customize...");
    editDelete_ = button(this, kEditDelete, "&Edit/delete...");
    createTips_ = button(this, kCreateTips, "Create &tips...");
    info_ = button(this, kCatalogueInfo, "&Info...");
    auto* help = button(this, kPrescribeHelp, qstring(163));
    for (QPushButton* b : {accept_, reject, customize_, editDelete_, createTips_, info_, help})
        column->addWidget(b);
    column->addStretch();
    outer->addLayout(column);

    connect(accept_, &QPushButton::clicked, this, &PrescribeDialog::onAccept);
    connect(reject, &QPushButton::clicked, this, &PrescribeDialog::reject);
    connect(customize_, &QPushButton::clicked, this, &PrescribeDialog::onCustomize);
    connect(editDelete_, &QPushButton::clicked, this, &PrescribeDialog::onEditDelete);
    // Info opens the tutor page linked from the current prescription; a choice in list A or B
    // clears that link and disables Info.
    connect(info_, &QPushButton::clicked, this,
            [this] { showTutorPage(hooks_.tutor, this, rules_.session().prescription().tutorLink); });
    connectHelpButton(help, hooks_.tutor, kPrescribeHelpPage);

    QWidget* order[] = {lists_[0], lists_[1], lists_[2],  heads_,      biColour_, arrays_,
                        accept_,   reject,    customize_, editDelete_, info_,     help};
    // Chains each widget to the next, giving the tab order of the array from the lists to Help.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    // open fills the head names and the protocol label, so the combo and the bi-colour button can
    // only be filled after it; the combo's signals are blocked while its items are added.
    rules_.open();
    {
        const QSignalBlocker block(heads_);
        for (const std::string& name : rules_.headNames()) heads_->addItem(qtext(name));
    }
    biColour_->setText(qtext(rules_.biColourLabel()));
    render();
    adjustSize();
    placeDialog(this);
}

// Walks up the parent chain starting at widget itself, so a child dialog opened with this dialog
// as parent can find it.
PrescribeDialog* PrescribeDialog::enclosing(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* d = qobject_cast<PrescribeDialog*>(w)) return d;
    return nullptr;
}

// Copies the rules' state into the widgets. Each write is done with that widget's signals blocked,
// because otherwise setting a list row would call selectA, selectB or selectC again, and checking
// a radio button would call chooseProtocols, which clears lists B and C.
void PrescribeDialog::render() {
    CatalogueDialog& d = rules_.dialog();
    const ControlStates& c = d.controls;
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker block(lists_[i]);
        showList(lists_[i], d.list(i));
        lists_[i]->setEnabled(c.enabled(kListIds[i]));
        labels_[i]->setEnabled(c.enabled(kLabelIds[i]));
    }
    customSelected_->setVisible(c.visible(kCustomSelected));
    accept_->setEnabled(c.enabled(kCatalogueAccept));
    info_->setEnabled(c.enabled(kCatalogueInfo));
    customize_->setEnabled(c.enabled(kCustomize));
    editDelete_->setVisible(c.visible(kEditDelete));
    // Create tips is never shown, whatever the control states say.
    createTips_->setVisible(false);
    // The protocol row follows protocolsOffered, taken from the ini setting read in open, and not
    // the control states.
    for (QWidget* w : std::initializer_list<QWidget*>{protocolsLabel_, biColour_, arrays_})
        w->setVisible(rules_.protocolsOffered());
    {
        const QSignalBlocker a(biColour_), b(arrays_);
        biColour_->setChecked(rules_.biColourChecked());
        arrays_->setChecked(!rules_.biColourChecked());
    }
    // headIndex may be -1 when the loaded treatment's head matched no listed name, which leaves
    // the combo without a current item.
    const QSignalBlocker block(heads_);
    heads_->setCurrentIndex(rules_.headIndex());
}

// Closes only on Accepted; on Ignored or StayOpen the dialog stays and is shown again, since
// accept may have changed the prescription's state or the control states.
void PrescribeDialog::onAccept() {
    if (rules_.accept() == PrescribeTreatment::AcceptResult::Accepted) {
        saveDialogPosition(this);
        QDialog::accept();
        return;
    }
    render();
}

// Also runs for Escape and the window's close button, which QDialog routes to reject; the rules
// first put back the prescription saved at open.
void PrescribeDialog::reject() {
    rules_.reject();
    saveDialogPosition(this);
    QDialog::reject();
}

// With no customize hook the user only gets an information box. The CommandsHeld object lives just
// for the edit, and render runs after it is gone.
void PrescribeDialog::onCustomize() {
    if (!hooks_.customize) {
        QMessageBox::information(this, qstring(1), qstring(900));
        return;
    }
    {
        const CommandsHeld held(this);
        rules_.customize([this] { return hooks_.customize(this); });
    }
    render();
}

// The names dialog is destroyed before the rules re-read the selected texts, so selectedA_ to
// selectedC_ match what the lists now hold.
void PrescribeDialog::onEditDelete() {
    {
        EditNamesDialog d(rules_.session(), hooks_.tutor, this);
        openModal(d);
    }
    rules_.syncSelections();
    render();
}

// The progress window exists only for this call; the rules show it only when an MCU port is open.
void PrescribeDialog::onHeadChosen(int index) {
    SubstitutionProgressWindow progress(this);
    rules_.substituteHead(index, &progress);
    render();
}

void PrescribeDialog::onProtocols(bool biColour) {
    rules_.chooseProtocols(biColour);
    render();
}

// Not pick mode; returns 1 on Accept and 0 on Reject or close.
int runPrescribeTreatment(QWidget* parent, const PrescribeHooks& hooks) {
    PrescribeDialog d(hooks, false, parent);
    return openModal(d) == QDialog::Accepted ? 1 : 0;
}

// The hooks are moved into the returned function, which builds a fresh pick-mode dialog on each
// call; pickDepth is written only on Accept and is not read here.
PickTreatment pickTreatmentEntry(PrescribeHooks hooks) {
    return [hooks = std::move(hooks)](QWidget* parent, int& pickDepth) {
        PrescribeDialog d(hooks, true, parent);
        const bool accepted = openModal(d) == QDialog::Accepted;
        if (accepted) pickDepth = d.rules().pickDepth();
        return accepted;
    };
}

} // namespace kelvora::gui
