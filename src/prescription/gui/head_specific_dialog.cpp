/*
 * Builds the Head-Specific Parameters dialog over a HeadSpecificForm, which holds one model code's
 * values and reads them through the MCU access. Each parameter gets an edit, a scroll bar and a
 * default label, kept in arrays indexed by parameter number. Typing or scrolling writes into the
 * form and then redraws only that parameter, while the form's changed callback redraws all of
 * them. For as long as the dialog exists, its form is registered with the replies hook. The caller
 * must call start after construction so that the requests go out once replies can find the form.
 */
#include "prescription/gui/head_specific_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/paths.h"
#include "shell/gui/dialog_buttons.h"
#include "shell/gui/dialog_placement.h"
#include "shell/gui/text.h"
#include "shell/gui/tutor_hook.h"
#include "shell/string_table.h"
#include "support/tutor_pages.h"

namespace kelvora::gui {
namespace {

// A click in a scroll bar's trough moves the value by 64; an arrow click moves it by 1.
constexpr int kPageStep = 64;

// One group box of up to two rows. A parameter of -1 leaves its row out, and a non-zero groupId
// takes its caption from the form and uses that id as the box's object name.
struct Group {
    const char* caption;
    int groupId;
    int parameters[2];
    const char* labels[2];
};

// Groups fill the outer grid two per row in this order, so the ten parameters appear in six boxes.
const Group kGroups[] = {
    {" Voltage Monitor ", 0, {kVoltageHigh, kVoltageLow}, {"Hi&gh:", "&Low:"}},
    {" Current Load ", 0, {kCurrentHot, kCurrentCold}, {"H&ot:", "&Cold:"}},
    {" Optical Monitor ", 0, {kOpticalMonitor, -1}, {"&Monitor:", ""}},
    {"", 4282, {kAmbientLight, -1}, {"&Value:", ""}},
    {" Threshold - QX Series Treatment Heads ",
     0,
     {kOnThreshold, kOffThreshold},
     {"O&N threshold:", "O&FF threshold:"}},
    {" Power Setting ", 0, {kOptical, kPower}, {"O&ptical:", "Po&wer:"}},
};

} // namespace

HeadSpecificDialog::HeadSpecificDialog(const std::string& modelCode, McuAccess& mcu,
                                       const PrescriptionDialogHooks& hooks, QWidget* parent)
    : QDialog(parent), form_(modelCode, mcu, nativePath(LoadString(49))), hooks_(hooks) {
    setObjectName("127");
    setWindowTitle("Head-Specific Parameters - " + qtext(modelCode));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QGridLayout;
    int g = 0;
    for (const Group& group : kGroups) {
        auto* box =
            new QGroupBox(group.groupId ? qtext(form_.ambientGroupCaption()) : QString(group.caption), this);
        if (group.groupId) box->setObjectName(QString::number(group.groupId));
        auto* grid = new QGridLayout(box);
        for (int row = 0; row < 2; ++row) {
            const int p = group.parameters[row];
            if (p < 0) continue;
            // ids supplies the numeric object names of this parameter's edit, scroll bar and
            // default label.
            const auto ids = kHeadParameterIds[static_cast<std::size_t>(p)];
            auto* edit = new QLineEdit(box);
            edit->setObjectName(QString::number(ids.edit));
            // The edit accepts up to three digits (0..999), while the bar is limited to
            // kHeadParameterMin..kHeadParameterMax.
            edit->setValidator(new QIntValidator(0, 999, edit));
            edit->setMaxLength(3);
            edit->setFixedWidth(48);
            auto* bar = new QScrollBar(Qt::Horizontal, box);
            bar->setObjectName(QString::number(ids.scrollBar));
            bar->setRange(kHeadParameterMin, kHeadParameterMax);
            bar->setSingleStep(1);
            bar->setPageStep(kPageStep);
            bar->setMinimumWidth(160);
            auto* label = new QLabel(group.labels[row], box);
            label->setBuddy(edit);
            bar->setAccessibleName(QString(group.labels[row]).remove('&').remove(':') + " scroll bar");
            auto* def = new QLabel("[N/A]", box);
            def->setObjectName(QString::number(ids.defaultLabel));
            def->setMinimumWidth(44);
            grid->addWidget(label, row, 0);
            grid->addWidget(edit, row, 1);
            grid->addWidget(bar, row, 2);
            grid->addWidget(def, row, 3);
            edits_[p] = edit;
            bars_[p] = bar;
            defaults_[p] = def;
            // writing_ is true while showValue sets the widgets, so its own updates are not
            // written back into the form. An emptied edit writes nothing and leaves the form's
            // value as it was.
            connect(edit, &QLineEdit::textEdited, this, [this, p](const QString& text) {
                if (writing_ || text.isEmpty()) return;
                form_.setValue(p, text.toLongLong());
                showValue(p);
            });
            connect(bar, &QScrollBar::valueChanged, this, [this, p](int value) {
                if (writing_) return;
                form_.setValue(p, value);
                showValue(p);
            });
        }
        // g / 2 picks the row and g % 2 the column; for example the fifth group (g = 4) lands in
        // row 2, column 0.
        groups->addWidget(box, g / 2, g % 2);
        ++g;
    }
    layout->addLayout(groups);
    layout->addWidget(new QLabel("Note: Range for all parameters 1-255; default values shown in [ ]", this));

    auto* setDefaults = new QPushButton("Set &Defaults", this);
    setDefaults->setObjectName("164");
    connect(setDefaults, &QPushButton::clicked, this, [this] { form_.setDefaults(); });
    const DialogButtons buttons = makeDialogButtons(this, "&Accept", "&Reject");
    buttons.row->insertWidget(0, setDefaults);
    buttons.help->setObjectName("163");
    accept_ = buttons.accept;
    layout->addLayout(buttons.row);
    // The dialog closes only when form_.accept() returns true; otherwise it stays open with its
    // values. The position is saved on both accept and reject.
    connect(accept_, &QPushButton::clicked, this, [this] {
        if (!form_.accept()) return;
        saveDialogPosition(this);
        QDialog::accept();
    });
    connect(buttons.reject, &QPushButton::clicked, this, [this] {
        saveDialogPosition(this);
        QDialog::reject();
    });
    connectHelpButton(buttons.help, hooks_.tutor, dialogHelpPage(127));
    // The callback is installed before the form is registered and before the first refresh, so any
    // change the form reports redraws every parameter.
    form_.changed = [this] { refresh(); };
    // The destructor clears this registration, so replies that arrive later never reach a
    // destroyed form.
    if (hooks_.replies) hooks_.replies->setOpenForm(&form_);
    refresh();
    adjustSize();
    placeDialog(this);
}

HeadSpecificDialog::~HeadSpecificDialog() {
    if (hooks_.replies) hooks_.replies->setOpenForm(nullptr);
}

// The dialog redraws after open as well, since the form's values may have changed during it.
void HeadSpecificDialog::start() {
    form_.open();
    refresh();
}

// A parameter that is unknown or does not apply shows empty text and has its edit and bar
// disabled; the bar keeps its previous position. The cursor position is restored and clamped to
// the new length: a cursor at 3 over the new text "7" lands at 1.
void HeadSpecificDialog::showValue(int p) {
    writing_ = true;
    const bool known = form_.known(p) && form_.applies(p);
    const QString text = known ? QString::number(form_.value(p)) : QString();
    // The text is replaced only when it differs, so typing within the edit does not move the
    // user's cursor.
    if (edits_[p]->text() != text) {
        const int cursor = edits_[p]->cursorPosition();
        edits_[p]->setText(text);
        edits_[p]->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
    }
    if (known) bars_[p]->setValue(form_.value(p));
    edits_[p]->setEnabled(known);
    bars_[p]->setEnabled(known);
    accept_->setEnabled(form_.acceptEnabled());
    writing_ = false;
}

// Redraws every parameter along with its default label and the Accept button's state.
void HeadSpecificDialog::refresh() {
    for (int p = 0; p < kHeadParameterCount; ++p) {
        showValue(p);
        defaults_[p]->setText(qtext(form_.defaultLabel(p)));
    }
}

} // namespace kelvora::gui
