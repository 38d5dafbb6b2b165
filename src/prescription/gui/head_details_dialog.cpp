/*
 * Shows one head's parameters and those of one of its light sources as read-only labels. Each
 * label is kept in fields_ under its control id. refresh() fills every label from form_.field(id).
 * The source spin moves form_ to another source and refreshes, so the source rows always describe
 * the selected source. The dialog offers only Close and help, and saves its position however it
 * ends.
 */
#include "prescription/gui/head_details_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shell/gui/dialog_buttons.h"
#include "shell/gui/dialog_placement.h"
#include "shell/gui/text.h"
#include "shell/gui/tutor_hook.h"
#include "support/tutor_pages.h"

namespace kelvora::gui {
namespace {

// One display row: the value's control id, its caption and its unit. An empty unit adds no unit
// label.
struct Field {
    int id;
    const char* label;
    const char* unit;
};

// Head rows 1800 to 1807, shown in this order.
constexpr Field kHeadFields[] = {
    {1800, "Head type:", ""},
    {1801, "Version:", ""},
    {1802, "Laser class:", ""},
    {1803, "Array type:", ""},
    {1804, "Source count:", ""},
    {1805, "Total optical power:", "mW"},
    {1806, "Effective surface area:", "cm²"},
    {1807, "Power density:", "mW/cm²"},
};
// Source rows 1810 to 1817. They follow the source-number row (1808 and 1809), which is built
// separately.
constexpr Field kSourceFields[] = {
    {1810, "Device count:", ""},       {1811, "Type:", ""},           {1812, "Medium:", ""},
    {1813, "Coherence length:", "mm"}, {1814, "Wavelength:", "nm"},   {1815, "Spectral width:", "nm"},
    {1816, "Divergence:", "deg"},      {1817, "Device power:", "mW"},
};

} // namespace

HeadDetailsDialog::HeadDetailsDialog(Heads& heads, const std::string& headName,
                                     const PrescriptionDialogHooks& hooks, QWidget* parent)
    : QDialog(parent), form_(heads, headName) {
    setObjectName("123");
    setWindowTitle("Head Parameters");
    auto* layout = new QVBoxLayout(this);
    // Each value label can be selected with the mouse and takes its caption, without the colon, as
    // its accessible name. It is registered in fields_ so refresh fills it by id.
    const auto addRows = [this](QFormLayout* rows, const Field& f, QWidget* owner) {
        auto* value = new QLabel(owner);
        value->setObjectName(QString::number(f.id));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(80);
        auto* row = new QHBoxLayout;
        row->addWidget(value);
        if (*f.unit) row->addWidget(new QLabel(f.unit, owner));
        row->addStretch();
        auto* label = new QLabel(f.label, owner);
        label->setBuddy(value);
        value->setAccessibleName(QString(f.label).remove(':'));
        rows->addRow(label, row);
        fields_[f.id] = value;
    };
    auto* head = new QGroupBox(" Head ", this);
    auto* headRows = new QFormLayout(head);
    for (const Field& f : kHeadFields) addRows(headRows, f, head);
    layout->addWidget(head);

    auto* sources = new QGroupBox(" Source ", this);
    auto* sourceRows = new QFormLayout(sources);
    // The source-number row holds both a plain label (1808) and a spin (1809); refresh shows only
    // one of them.
    auto* number = new QHBoxLayout;
    auto* numberValue = new QLabel(sources);
    numberValue->setObjectName("1808");
    fields_[1808] = numberValue;
    source_ = new QSpinBox(sources);
    source_->setObjectName("1809");
    source_->setAccessibleName("Source number");
    // Sources are numbered from 1. If the count is below 1, QSpinBox allows only the value 1.
    source_->setRange(1, form_.sourceCount());
    number->addWidget(numberValue);
    number->addWidget(source_);
    number->addStretch();
    auto* numberLabel = new QLabel("&Source number:", sources);
    numberLabel->setBuddy(source_);
    sourceRows->addRow(numberLabel, number);
    for (const Field& f : kSourceFields) addRows(sourceRows, f, sources);
    layout->addWidget(sources);
    // The form changes source before refresh redraws the source rows.
    connect(source_, &QSpinBox::valueChanged, this, [this](int n) {
        form_.setSource(n);
        refresh();
    });

    // There is no Accept button; Close is the default and rejects the dialog.
    const DialogButtons buttons = makeDialogButtons(this, "", "&Close");
    buttons.accept->hide();
    buttons.reject->setDefault(true);
    buttons.help->setObjectName("163");
    layout->addLayout(buttons.row);
    connect(buttons.reject, &QPushButton::clicked, this, &QDialog::reject);
    connectHelpButton(buttons.help, hooks.tutor, dialogHelpPage(123));
    // The position is saved on every way of closing, including Escape.
    connect(this, &QDialog::finished, this, [this] { saveDialogPosition(this); });
    // Filled before adjustSize so the size fits the real texts.
    refresh();
    adjustSize();
    placeDialog(this);
}

void HeadDetailsDialog::refresh() {
    // 1808 is in fields_ too, so it receives the number text even while it is hidden.
    for (auto& [id, label] : fields_) label->setText(qtext(form_.field(id)));
    // The spin shows the number itself when there is more than one source.
    source_->setVisible(form_.sourceSpinVisible());
    fields_[1808]->setVisible(!form_.sourceSpinVisible());
}

} // namespace kelvora::gui
