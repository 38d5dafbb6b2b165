/*
 * Shows the open patient's history as a list whose rows are HistoryLine keys from fillHistoryList,
 * with each row's text made by lineDisplayText only when drawn. The Current/All radios refill the
 * list, each refill makes the last line current, and selectionChanged turns that line into a
 * HistorySelection driving the View and Comment buttons. Printing and PDF output go through hooks
 * supplied from outside and both draw with askAndPrintHistory; a missing prescription viewer
 * brings a not-available message. HistoryCommentDialog shows one record's date and comment
 * read-only, and both dialogs save their position on every way of closing through done().
 */
#include "patients/gui/history_dialog.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "patients/history_print.h"
#include "patients/patient_session.h"
#include "shell/gui/dialog_placement.h"
#include "shell/gui/text.h"
#include "shell/gui/user_folders.h"
#include "support/tutor_pages.h"

namespace kelvora::gui {
namespace {

constexpr int kHistoryDialog = 125;
constexpr int kCommentDialog = 131;

QPushButton* button(const QString& label, const char* id, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setObjectName(id);
    // With autoDefault off, a focused side button does not take over Enter; Enter goes to the
    // Close button that closeRow makes the default.
    b->setAutoDefault(false);
    return b;
}

void notYetAvailable(QWidget* parent) {
    QMessageBox::information(parent, qstring(1), qstring(900));
}

// The close and help buttons that end both dialogs.
QHBoxLayout* closeRow(QDialog* dialog, QPushButton*& help) {
    auto* row = new QHBoxLayout;
    auto* close = button(qstring(217), "2", dialog);
    close->setDefault(true);
    help = button("&Help", "3", dialog);
    row->addStretch();
    row->addWidget(close);
    row->addWidget(help);
    // Close rejects, which passes through done() and so saves the position too.
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

} // namespace

void HistoryListModel::setLines(std::vector<HistoryLine> lines) {
    // The reset makes the view drop its cached rows and current index, which fill then sets again.
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

const HistoryLine* HistoryListModel::line(int row) const {
    // Row -1 from an invalid index and any row past the end give nullptr, which selectionChanged
    // treats as no selection.
    return row >= 0 && static_cast<std::size_t>(row) < lines_.size() ? &lines_[static_cast<std::size_t>(row)]
                                                                     : nullptr;
}

int HistoryListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
    const HistoryLine* l = line(index.row());
    // Display and accessible roles get the same text, so assistive technology reads the line as
    // shown.
    if (!l || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    return qtext(lineDisplayText(session_, *l));
}

HistoryDialog::HistoryDialog(const PatientSession& session, HistoryViewHooks hooks, QWidget* parent)
    : QDialog(parent), session_(session), hooks_(std::move(hooks)) {
    setObjectName("125");
    setWindowTitle("View Patient History");

    auto* listLabel = new QLabel("Patient &history:", this);
    // The model keeps a reference to the session, which must outlive the dialog.
    model_ = new HistoryListModel(session_, this);
    list_ = new QListView(this);
    list_->setObjectName("2101");
    list_->setModel(model_);
    // Thousands of lines: every row has the height of one, so none is measured before it shows.
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A fixed-pitch font gives every character the same width down the rows.
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setMinimumSize(640, 320);
    listLabel->setBuddy(list_);

    view_ = button("&View treatment...", "2102", this);
    comment_ = button("View &comment...", "2103", this);
    print_ = button("&Print history", "2104", this);
    pdf_ = button("Save as PD&F...", "2105", this);
    current_ = new QRadioButton("C&urrent treatment", this);
    current_->setObjectName("4029");
    all_ = new QRadioButton("All &treatments", this);
    all_->setObjectName("4030");
    // A separate group keeps the two radios exclusive with each other only.
    auto* slotChoice = new QButtonGroup(this);
    slotChoice->addButton(current_);
    slotChoice->addButton(all_);

    auto* side = new QVBoxLayout;
    side->addWidget(view_);
    side->addWidget(comment_);
    side->addSpacing(12);
    side->addWidget(print_);
    side->addWidget(pdf_);
    side->addSpacing(12);
    side->addWidget(current_);
    side->addWidget(all_);
    side->addStretch();
    auto* body = new QHBoxLayout;
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(listLabel);
    listColumn->addWidget(list_);
    body->addLayout(listColumn, 1);
    body->addLayout(side);
    QPushButton* helpButton = nullptr;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(closeRow(this, helpButton));

    // Tab moves from the list down the side column in the order it is laid out.
    setTabOrder(list_, view_);
    setTabOrder(view_, comment_);
    setTabOrder(comment_, print_);
    setTabOrder(print_, pdf_);
    setTabOrder(pdf_, current_);
    setTabOrder(current_, all_);

    connect(current_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) fill(false);
    });
    connect(all_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) fill(true);
    });
    // currentChanged also fires on keyboard moves, so the buttons follow the arrow keys as well as
    // clicks.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &HistoryDialog::selectionChanged);
    connect(view_, &QPushButton::clicked, this, &HistoryDialog::viewTreatment);
    connect(comment_, &QPushButton::clicked, this, &HistoryDialog::viewComment);
    connect(print_, &QPushButton::clicked, this, &HistoryDialog::printHistory);
    connect(pdf_, &QPushButton::clicked, this, &HistoryDialog::saveAsPdf);
    connectHelpButton(helpButton, hooks_.help, dialogHelpPage(kHistoryDialog));

    printable_ = session_.patientFileOpen();
    // Print needs an open history, a print hook and a printerAvailable hook that answers true; the
    // printer is checked only here, when the dialog opens.
    print_->setEnabled(printable_ && hooks_.print && hooks_.printerAvailable && hooks_.printerAvailable());
    pdf_->setEnabled(printable_ && static_cast<bool>(hooks_.saveAsPdf));
    // Without a history only Close and Help have anything to do.
    current_->setEnabled(printable_);
    all_->setEnabled(printable_);
    {
        // The blocker keeps the toggled handler from filling the list; the explicit fill below
        // then fills it once, even when the radios are disabled.
        const QSignalBlocker quiet(current_);
        current_->setChecked(true);
    }
    fill(false);
    adjustSize();
    placeDialog(this);
}

void HistoryDialog::fill(bool allSlots) {
    model_->setLines(fillHistoryList(session_, allSlots));
    const int last = model_->rowCount() - 1;
    // An empty list gets no current index and so no currentChanged signal.
    if (last >= 0) {
        const QModelIndex index = model_->index(last);
        list_->setCurrentIndex(index);
        list_->scrollTo(index);
    }
    // Called directly so an empty list still clears the selection; when a last line was set, this
    // repeats what the signal already did.
    selectionChanged();
}

void HistoryDialog::selectionChanged() {
    const HistoryLine* line = model_->line(list_->currentIndex().row());
    // No current row gives a default HistoryLine, from which selectHistoryLine builds the
    // selection.
    selected_ = line ? *line : HistoryLine{};
    selection_ = selectHistoryLine(session_, selected_);
    view_->setText(qtext(viewButtonLabel(selection_)));
    // View is enabled only when the selection carries a prescription.
    view_->setEnabled(static_cast<bool>(selection_.prescription));
    comment_->setEnabled(selection_.hasComment);
}

void HistoryDialog::viewTreatment() {
    // Nothing to show means nothing happens; the button is normally disabled then.
    const std::optional<Prescription> shown = prescriptionToView(selection_);
    if (!shown) return;
    if (!hooks_.viewPrescription) {
        notYetAvailable(this);
        return;
    }
    hooks_.viewPrescription(this, *shown);
}

void HistoryDialog::viewComment() {
    if (!selection_.hasComment) return;
    // Date and text are read from the session at click time, for the line selected then.
    HistoryCommentDialog d(commentDateText(session_, selected_), commentText(session_, selected_),
                           hooks_.help, this);
    d.exec();
}

void HistoryDialog::printHistory() {
    if (!hooks_.print) return;
    // Printing and PDF draw through the same askAndPrintHistory call, so both produce the same
    // pages.
    hooks_.print(this, [this](PageOutput& out) { askAndPrintHistory(session_, out); });
}

void HistoryDialog::saveAsPdf() {
    if (!hooks_.saveAsPdf) return;
    const QString path = QFileDialog::getSaveFileName(
        this, "Save as PDF", userDocumentsFile(qtext(session_.openPatientCode()) + ".pdf"),
        "PDF files (*.pdf)");
    // Cancelling the file dialog gives an empty path and writes nothing.
    if (path.isEmpty()) return;
    hooks_.saveAsPdf(this, cptext(path), [this](PageOutput& out) { askAndPrintHistory(session_, out); });
}

// However the dialog ends (Close, Escape, the window's own button), it is found there next time.
void HistoryDialog::done(int result) {
    saveDialogPosition(this);
    QDialog::done(result);
}

void HistoryCommentDialog::done(int result) {
    // Close, Escape and the window's own close button all end in done, so this dialog also reopens
    // where it was left.
    saveDialogPosition(this);
    QDialog::done(result);
}

HistoryCommentDialog::HistoryCommentDialog(const std::string& date, const std::string& comment,
                                           const TutorHook& tutor, QWidget* parent)
    : QDialog(parent) {
    setObjectName("131");
    setWindowTitle("Patient History Comment");
    auto* dateLabel = new QLabel("Record &date:", this);
    auto* dateField = new QLineEdit(qtext(date), this);
    dateField->setObjectName("3126");
    dateField->setReadOnly(true);
    // The buddy labels give the read-only fields keyboard shortcuts, so each can be reached and
    // its text selected.
    dateLabel->setBuddy(dateField);
    auto* commentLabel = new QLabel("C&omment:", this);
    auto* text = new QPlainTextEdit(qtext(comment), this);
    text->setObjectName("3123");
    text->setReadOnly(true);
    text->setMinimumSize(420, 140);
    commentLabel->setBuddy(text);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(dateField, 1);
    QPushButton* helpButton = nullptr;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dateRow);
    layout->addWidget(commentLabel);
    layout->addWidget(text);
    layout->addLayout(closeRow(this, helpButton));
    // Help opens the comment dialog's page through the tutor hook handed in, which HistoryDialog
    // passes as hooks_.help.
    connectHelpButton(helpButton, tutor, dialogHelpPage(kCommentDialog));
    adjustSize();
    placeDialog(this);
}

} // namespace kelvora::gui
