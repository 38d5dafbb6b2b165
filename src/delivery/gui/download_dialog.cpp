/*
 * The Download Treatments window is built from widgets named by the list's control ids. Each click
 * is passed to the session's list, and refresh() then copies the list's entries, counters, status
 * and enabled buttons into the widgets. Sending runs inside download(): its repaint callback
 * refreshes and handles only non-input events, and Reject and closing are refused meanwhile.
 * runDownloadDialog shows the dialog modally and afterwards leaves the current prescription
 * undefined and clears the patient.
 */
#include "delivery/gui/download_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "delivery/download_session.h"
#include "prescription/prescription_slots.h"
#include "shell/control_states.h"
#include "shell/gui/dialog_buttons.h"
#include "shell/gui/dialog_placement.h"
#include "shell/gui/main_window.h"
#include "shell/gui/modal.h"
#include "shell/gui/text.h"
#include "shell/gui/tutor_hook.h"
#include "shell/main_view.h"
#include "support/tutor_pages.h"

namespace kelvora::gui {
namespace {

// A framed, right-aligned value field; refresh() fills it from counterText for the same id.
QLabel* counter(int id, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::number(id));
    l->setMinimumWidth(40);
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QPushButton* button(int id, const QString& label, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    return b;
}

} // namespace

DownloadDialog::DownloadDialog(DownloadSession& session, PrescriptionSlots& prescriptions, PickTreatment pick,
                               QWidget* parent, TutorHook tutor)
    : QDialog(parent), session_(session), prescriptions_(prescriptions), pick_(std::move(pick)),
      tutor_(std::move(tutor)) {
    setObjectName("114");
    setWindowTitle("Download Treatments - Professional Unit");

    list_ = new QListWidget(this);
    list_->setObjectName(QString::number(kDownloadListBox));
    list_->setMinimumSize(460, 220);
    auto* listLabel = new QLabel(qstring(2209), this);
    listLabel->setBuddy(list_);

    add_ = button(kDownloadAdd, "&Add Treatment", this);
    remove_ = button(kDownloadRemove, "R&emove Treatment", this);
    clear_ = button(kDownloadClear, "&Clear List", this);
    auto* side = new QVBoxLayout;
    side->addWidget(add_);
    side->addWidget(remove_);
    side->addWidget(clear_);
    side->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(list_, 1);
    top->addLayout(side);

    count_ = counter(kDownloadCount, this);
    steps_ = counter(kDownloadSteps, this);
    maxCount_ = counter(kDownloadMaxCount, this);
    maxSteps_ = counter(kDownloadMaxSteps, this);
    auto* counters = new QGridLayout;
    // Each label text id is paired with its value field, in reading order: count and maximum count
    // on the first row, steps and maximum steps on the second.
    const std::pair<int, QLabel*> cells[] = {
        {2210, count_}, {2212, maxCount_}, {2211, steps_}, {2213, maxSteps_}};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(qstring(cells[i].first), this);
        // The field is announced by its label's text without the colon.
        cells[i].second->setAccessibleName(label->text().remove(':'));
        // Row i / 2, columns 0 and 1 or 3 and 4. Example: i = 1 puts the maximum-count label in
        // row 0, column 3 and its field in column 4; column 2 is a 24-pixel gap, and column 5
        // stretches to keep the pairs at the left.
        counters->addWidget(label, i / 2, (i % 2) * 3);
        counters->addWidget(cells[i].second, i / 2, (i % 2) * 3 + 1);
    }
    counters->setColumnMinimumWidth(2, 24);
    counters->setColumnStretch(5, 1);

    status_ = new QLabel(this);
    status_->setObjectName(QString::number(kDownloadStatus));
    status_->setFrameShape(QFrame::StyledPanel);
    status_->setFrameShadow(QFrame::Sunken);
    status_->setMinimumHeight(status_->fontMetrics().height() + 8);
    status_->setAccessibleName("Status");

    const DialogButtons buttons = makeDialogButtons(this, "&Download List", "&Reject - do not download");
    send_ = buttons.accept;
    reject_ = buttons.reject;
    help_ = buttons.help;
    help_->setObjectName(QString::number(kDownloadHelp));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listLabel);
    layout->addLayout(top);
    layout->addLayout(counters);
    layout->addWidget(status_);
    layout->addLayout(buttons.row);

    setTabOrder(list_, add_);
    setTabOrder(add_, remove_);
    setTabOrder(remove_, clear_);
    setTabOrder(clear_, send_);
    setTabOrder(send_, reject_);
    setTabOrder(reject_, help_);

    // A row of -1 after the widget is cleared becomes "no selection" in select().
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        session_.list().select(row);
        refresh();
    });
    connect(add_, &QPushButton::clicked, this, [this] { addTreatment(); });
    connect(remove_, &QPushButton::clicked, this, [this] {
        session_.list().removeSelected();
        refresh();
    });
    connect(clear_, &QPushButton::clicked, this, [this] {
        session_.list().clear();
        refresh();
    });
    connect(send_, &QPushButton::clicked, this, [this] { download(); });
    connect(reject_, &QPushButton::clicked, this, [this] { reject(); });
    // Enabled with the other buttons by the list's rules (never while the list is being sent).
    connectHelpButton(help_, tutor_, dialogHelpPage(114));

    // Asks the unit for its capacity; refresh() shows whatever has arrived so far, with "?" for
    // maxima still unknown.
    session_.open();
    refresh();
    // Focus in the list would select its first entry before the user chose one.
    (add_->isEnabled() ? add_ : reject_)->setFocus();
    adjustSize();
    placeDialog(this);
}

void DownloadDialog::addTreatment() {
    if (!pick_) return;
    // The pick dialog takes depth 1 and returns the depth that was chosen.
    int depth = 1;
    bool accepted = false;
    {
        const CommandsHeld held(this);
        // The held scope ends before the pick is added and the window refreshed.
        accepted = pick_(this, depth);
    }
    // Only an accepted pick is added; it is read from the prescription of the slot in use.
    if (accepted) session_.addPicked(prescriptions_.currentPrescription(), depth);
    refresh();
}

void DownloadDialog::download() {
    // The whole send runs inside this call, and each command repaints through the callback.
    const DownloadOutcome outcome = session_.send([this] {
        refresh();
        // Paint events and posted work only: clicks and keys wait until the list is sent.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    refresh();
    // A treatment missing from the catalogue leaves the dialog open with its buttons back on, so
    // the list can be changed.
    if (outcome == DownloadOutcome::NotStarted) return;
    saveDialogPosition(this);
    // A lost link ends the dialog with 0, the same result as Reject.
    done(outcome == DownloadOutcome::Sent ? 1 : 0);
}

void DownloadDialog::reject() {
    // Reject can still arrive during the send, from the events the repaint callback processes, so
    // it is refused until sending ends.
    if (session_.list().sending()) return;
    saveDialogPosition(this);
    QDialog::reject();
}

void DownloadDialog::closeEvent(QCloseEvent* event) {
    if (session_.list().sending()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void DownloadDialog::refresh() {
    DownloadList& list = session_.list();
    const auto& entries = list.entries();
    // The widget is rebuilt only when its names differ from the list's, compared after converting
    // back to Windows-1252, so the widget is not cleared on every refresh.
    bool same = list_->count() == static_cast<int>(entries.size());
    for (int i = 0; same && i < list_->count(); ++i)
        same = cptext(list_->item(i)->text()) == entries[static_cast<std::size_t>(i)].name;
    if (!same) {
        // Signals are blocked so that clearing or setting the row does not call select() back with
        // a row the list did not choose.
        const QSignalBlocker block(list_);
        list_->clear();
        for (const DownloadEntry& e : entries) list_->addItem(qtext(e.name));
    }
    {
        const QSignalBlocker block(list_);
        // A selection of -1 clears the widget's current row.
        list_->setCurrentRow(list.selected());
    }
    count_->setText(qtext(list.counterText(kDownloadCount)));
    steps_->setText(qtext(list.counterText(kDownloadSteps)));
    maxCount_->setText(qtext(list.counterText(kDownloadMaxCount)));
    maxSteps_->setText(qtext(list.counterText(kDownloadMaxSteps)));
    status_->setText(qtext(list.status()));
    const ControlStates& c = list.controls();
    const std::pair<int, QPushButton*> buttons[] = {{kDownloadAdd, add_},       {kDownloadRemove, remove_},
                                                    {kDownloadClear, clear_},   {kDownloadSend, send_},
                                                    {kDownloadReject, reject_}, {kDownloadHelp, help_}};
    // Each button's enabled state comes from the list's rules, keyed by its control id.
    for (const auto& [id, b] : buttons) b->setEnabled(c.enabled(id));
    // The list box is off while sending, so the selection cannot change mid-send.
    list_->setEnabled(!list.sending());
}

int runDownloadDialog(DownloadSession& session, PrescriptionSlots& prescriptions, const PickTreatment& pick,
                      QWidget* parent, const TutorHook& tutor) {
    DownloadDialog dialog(session, prescriptions, pick, parent, tutor);
    const int result = openModal(dialog);
    // Done whatever the result, because any pick may have passed through the current prescription.
    prescriptions.currentPrescription().defined = 0;
    // The patient is cleared only when the parent is a main screen with a command handler.
    if (MainScreen* screen = mainScreenOf(parent); screen && screen->view.command)
        screen->view.command(kPatientClear);
    return result;
}

} // namespace kelvora::gui
