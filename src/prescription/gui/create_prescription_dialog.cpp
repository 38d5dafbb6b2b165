/*
 * Builds the Create or View Prescription dialog on top of a PrescriptionForm. User input goes into
 * form_, and refresh() writes the form's display back into every control. writing_ is held during
 * refresh, so the handlers that change the form ignore the signals raised when controls are set in
 * code. Spin fields are kept in spins_ by edit id and labels in statics_ by control id, which is
 * how refresh and layoutMode reach them. For its lifetime the dialog replaces the power hooks'
 * onCalculated callback and restores the earlier one when destroyed.
 */
#include "prescription/gui/create_prescription_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/prompter.h"
#include "prescription/fixed_text.h"
#include "prescription/gui/field_spin.h"
#include "prescription/gui/waveform_icons.h"
#include "prescription/power_calculation.h"
#include "prescription/spin_rules.h"
#include "shell/app_ini.h"
#include "shell/gui/dialog_buttons.h"
#include "shell/gui/dialog_placement.h"
#include "shell/gui/text.h"
#include "shell/gui/tutor_hook.h"
#include "shell/string_table.h"
#include "support/tutor_pages.h"

namespace kelvora::gui {
namespace {

// Edit ids of the three header fields; with kSpinOffset, their spins are 1537 to 1539.
constexpr int kRepeat = 1525, kRecommended = 1526, kSteps = 1527;
constexpr int kPercent = 1519, kPowerDensity = 1520, kDuration = 1521, kEnergyDensity = 1522;
constexpr int kTimingA = 1523, kTimingB = 1524;
constexpr int kSpinOffset = 12; // a field's spin id is its own id + 12

// A framed, right-aligned display for a computed value. Its object name is its control id.
QLabel* valueLabel(int id, QWidget* parent, const QString& accessibleName) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::number(id));
    l->setAccessibleName(accessibleName);
    l->setMinimumWidth(72);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

// An id of 0 leaves the label without an object name.
QLabel* unitLabel(const QString& text, QWidget* parent, int id = 0) {
    auto* l = new QLabel(text, parent);
    if (id) l->setObjectName(QString::number(id));
    return l;
}

QString trimmedText(const std::string& text) {
    return qtext(text).trimmed();
}

} // namespace

CreatePrescriptionDialog::CreatePrescriptionDialog(Prescription& prescription, bool creating,
                                                   const PrescriptionDialogHooks& hooks, QWidget* parent)
    : QDialog(parent),
      form_(*hooks.power, prescription, creating, hooks.appendStep, readIni(ini::BiColourEnabled) != 0),
      hooks_(hooks) {
    setObjectName("119");
    setWindowTitle(creating ? QString("Create Prescription") : qstring(216));
    // The controls must exist before the callback or refresh below touch them.
    build();
    // The earlier callback is kept so the destructor can put it back. The new one lets the form
    // take the calculated values and then redraws the dialog.
    previousOnCalculated_ = hooks_.power->onCalculated;
    hooks_.power->onCalculated = [this] {
        form_.calculated();
        refresh();
    };
    refresh();
    // A new prescription starts with spin buttons only on Percent power, which takes focus with
    // its text selected for typing.
    if (creating) {
        hideParameterSpins();
        showOnlySpin(spins_[kPercent]);
        spins_[kPercent]->setFocus();
        spins_[kPercent]->edit()->selectAll();
    }
    // Runs after refresh so the pause box's own visibility is already known. The dialog is placed
    // only once its size is fixed.
    fitLargestLayout();
    placeDialog(this);
}

CreatePrescriptionDialog::~CreatePrescriptionDialog() {
    hooks_.power->onCalculated = previousOnCalculated_;
}

// Registers the spin in spins_ under its edit id. In view mode every spin is disabled. The
// 31-character limit matches what parseFixed reads.
FieldSpin* CreatePrescriptionDialog::addSpin(int editId, int spinId,
                                             const std::function<QString(const QString&, bool)>& rule) {
    auto* spin = new FieldSpin(editId, spinId, this);
    spin->setStepRule(rule);
    spin->setMinimumWidth(96);
    spin->edit()->setMaxLength(31);
    spin->setEnabled(form_.creating());
    spins_[editId] = spin;
    return spin;
}

QWidget* CreatePrescriptionDialog::buildHeader() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // Makes a step rule for one header field kind. The rule reads the current step count each time
    // it is pressed.
    const auto simple = [this](SpinKind kind) {
        return [this, kind](const QString& text, bool up) {
            return qtext(spinText(kind, 0, cptext(text), up, form_.stepCount()));
        };
    };
    struct Row {
        int id;
        const char* label;
        const char* unit;
        SpinKind kind;
    };
    const Row rows[] = {{kRepeat, "Repeat treatment e&very:", "days", SpinKind::RepeatDays},
                        {kRecommended, "&Treatments recommended:", "", SpinKind::Recommended},
                        {kSteps, "Num&ber of steps:", "", SpinKind::StepCount}};
    int r = 0;
    for (const Row& row : rows) {
        // Each spin id is its edit id plus 12; for example, Repeat 1525 gets spin 1537.
        FieldSpin* spin = addSpin(row.id, row.id + kSpinOffset, simple(row.kind));
        auto* label = new QLabel(row.label, box);
        label->setBuddy(spin);
        grid->addWidget(label, r, 0);
        grid->addWidget(spin, r, 1);
        if (*row.unit) grid->addWidget(new QLabel(row.unit, box), r, 2);
        // Stepping any header spin or leaving its edit applies all three header fields together.
        connect(spin, &FieldSpin::stepped, this, [this] { applyHeaderFields(); });
        connect(spin->edit(), &QLineEdit::editingFinished, this, [this] { applyHeaderFields(); });
        connect(spin, &FieldSpin::focused, this, [this, spin] { showOnlySpin(spin); });
        ++r;
    }
    // The edit cannot be typed into, so the viewed step changes only through the spin. The text is
    // read back as a whole number (0 decimals) to pick the step.
    stepSpin_ = new FieldSpin(1528, 1540, box);
    stepSpin_->edit()->setReadOnly(true);
    stepSpin_->setFixedWidth(72);
    stepSpin_->setStepRule([this](const QString& text, bool up) {
        return qtext(spinText(SpinKind::StepViewed, 0, cptext(text), up, form_.stepCount()));
    });
    connect(stepSpin_, &FieldSpin::stepped, this, [this] {
        if (writing_) return;
        form_.viewStep(parseFixed(cptext(stepSpin_->edit()->text()), 0));
        refresh();
    });
    auto* stepLabel = new QLabel("Step vie&wed:", box);
    stepLabel->setBuddy(stepSpin_);
    grid->addWidget(stepLabel, 0, 3);
    grid->addWidget(stepSpin_, 0, 4, Qt::AlignLeft);

    heads_ = new QComboBox(box);
    heads_->setObjectName("1514");
    heads_->setMinimumContentsLength(24);
    heads_->setEnabled(form_.creating());
    auto* headLabel = new QLabel("Hea&d type:", box);
    headLabel->setBuddy(heads_);
    grid->addWidget(headLabel, 1, 3);
    grid->addWidget(heads_, 1, 4);
    // Rebuilding the list in refresh fires this signal, and clearing it gives index -1; both cases
    // are ignored.
    connect(heads_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (writing_ || index < 0) return;
        form_.setHead(cptext(heads_->itemText(index)));
        refresh();
    });
    auto* details = new QPushButton("Head deta&ils...", box);
    details->setObjectName("1530");
    connect(details, &QPushButton::clicked, this, [this] {
        // viewedStep() counts from 1 and the steps vector from 0, hence the minus one.
        runHeadDetails(this, form_.working().steps[static_cast<std::size_t>(form_.viewedStep() - 1)].headName,
                       hooks_);
        form_.viewStep(form_.viewedStep()); // the details select other heads
        refresh();
    });
    grid->addWidget(details, 2, 4, Qt::AlignLeft);
    grid->setColumnStretch(5, 1);
    return box;
}

QWidget* CreatePrescriptionDialog::buildStepFields() {
    auto* box = new QGroupBox(" Step parameters ", this);
    auto* grid = new QGridLayout(box);
    int r = 0;
    // Adds a label, value and unit row. A label or unit id of 0 keeps that label out of statics_.
    // The unit widget is fetched back from the grid because unitLabel's result is not kept here.
    const auto staticRow = [&](int labelId, const char* label, int valueId, const char* unit, int unitId) {
        auto* l = unitLabel(label, box, labelId);
        QLabel* v = valueLabel(valueId, box, QString(label).remove('&').remove(':'));
        grid->addWidget(l, r, 0);
        grid->addWidget(v, r, 1);
        grid->addWidget(unitLabel(unit, box, unitId), r, 2);
        statics_[valueId] = v;
        if (labelId) statics_[labelId] = l;
        if (unitId) statics_[unitId] = static_cast<QLabel*>(grid->itemAtPosition(r, 2)->widget());
        ++r;
    };
    // Adds an editable parameter row. Its rule reads the step's current mode at each press, not
    // when the row is built.
    const auto spinRow = [&](int id, const char* label, const char* unit, SpinKind kind, unsigned bit) {
        FieldSpin* spin = addSpin(id, id + kSpinOffset, [this, kind](const QString& text, bool up) {
            return qtext(spinText(kind, form_.display().mode, cptext(text), up));
        });
        auto* l = new QLabel(label, box);
        l->setBuddy(spin);
        grid->addWidget(l, r, 0);
        grid->addWidget(spin, r, 1);
        grid->addWidget(new QLabel(unit, box), r, 2);
        wireParameterField(spin, bit);
        ++r;
        return spin;
    };
    staticRow(0, "Average power:", 1515, "mW", 0);
    // Label 1541, value 1516 and unit 1544 form the peak row, which layoutMode shows or hides as a
    // group.
    staticRow(1541, "Peak power:", 1516, "mW", 1544);
    spinRow(kPercent, "&Percent power:", "%", SpinKind::Percent, kEditedPercent);
    staticRow(0, "Spot size/area:", 1517, "cm²", 0);
    spinRow(kPowerDensity, "Power de&nsity:", "mW/cm²", SpinKind::PowerDensity, kEditedPowerDensity);
    FieldSpin* duration = spinRow(kDuration, "D&uration:", "s", SpinKind::Duration, kEditedDuration);
    Q_UNUSED(duration);
    auto* minutes = valueLabel(4045, box, "Duration in minutes and seconds");
    // spinRow has already moved r on, so r - 1 is the duration row; the minutes and seconds value
    // sits in its fourth column.
    grid->addWidget(minutes, r - 1, 3);
    statics_[4045] = minutes;
    spinRow(kEnergyDensity, "&Energy density:", "J/cm²", SpinKind::EnergyDensity, kEditedEnergyDensity);
    // The timing rows: labels and units follow the display form.
    for (int i = 0; i < 2; ++i) {
        const int id = i == 0 ? kTimingA : kTimingB;
        const bool fieldB = i == 1;
        // The timing kind is chosen from the display mode at press time, so one spin serves every
        // display form.
        FieldSpin* spin = addSpin(id, id + kSpinOffset, [this, fieldB](const QString& text, bool up) {
            return qtext(
                spinText(timingKind(form_.displayMode(), fieldB), form_.display().mode, cptext(text), up));
        });
        // Labels 1542 and 1543 and units 1545 and 1546 start empty; refresh fills them from
        // timingLabels.
        auto* label = unitLabel("", box, 1542 + i);
        label->setBuddy(spin);
        auto* unit = unitLabel("", box, 1545 + i);
        unit->setMinimumWidth(40);
        grid->addWidget(label, r, 0);
        grid->addWidget(spin, r, 1);
        grid->addWidget(unit, r, 2);
        statics_[1542 + i] = label;
        statics_[1545 + i] = unit;
        wireParameterField(spin, fieldB ? kEditedTimingB : kEditedTimingA);
        ++r;
    }
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(r, 1);
    return box;
}

// Builds three radios with a waveform icon each. Button ids 0 to 2 are passed to `choose` as the
// selected index. Icons are stored in statics_ so layoutMode can show just one of them.
void CreatePrescriptionDialog::addIconRadios(QGroupBox* box, const char* const texts[3], int firstRadio,
                                             int firstIcon, QRadioButton* radios[3],
                                             const std::function<void(int)>& choose) {
    auto* grid = new QGridLayout(box);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        radios[i] = new QRadioButton(texts[i], box);
        radios[i]->setObjectName(QString::number(firstRadio + i));
        radios[i]->setEnabled(form_.creating());
        group->addButton(radios[i], i);
        grid->addWidget(radios[i], i, 0);
        auto* icon = new QLabel(box);
        icon->setObjectName(QString::number(firstIcon + i));
        icon->setPixmap(waveformIcon(firstIcon + i));
        icon->setAccessibleName(QString(texts[i]).remove('&'));
        grid->addWidget(icon, i, 1);
        statics_[firstIcon + i] = icon;
    }
    // idToggled fires for the button turned off as well as the one turned on; only the one turned
    // on is acted on.
    connect(group, &QButtonGroup::idToggled, this, [this, choose](int id, bool on) {
        if (writing_ || !on) return;
        choose(id);
        refresh();
    });
}

// Typing or stepping sets the field's edited bit and updates only Calculate and Accept. A full
// refresh here would write the form's values over the text being edited.
void CreatePrescriptionDialog::wireParameterField(FieldSpin* spin, unsigned bit) {
    const auto edited = [this, bit] {
        if (writing_) return;
        form_.markEdited(bit);
        calculate_->setEnabled(form_.calculateEnabled());
        accept_->setEnabled(form_.acceptEnabled());
    };
    connect(spin->edit(), &QLineEdit::textEdited, this, edited);
    connect(spin, &FieldSpin::stepped, this, edited);
    connect(spin, &FieldSpin::focused, this, [this, spin] { showOnlySpin(spin); });
}

QWidget* CreatePrescriptionDialog::buildModes() {
    auto* column = new QWidget(this);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);

    auto* modeBox = new QGroupBox(" Mode ", column);
    const char* modeTexts[3] = {"C&ontinuous wave", "&Modulation", "Pul&sed"};
    // Mode radios are 1501 to 1503 with icons 1504 to 1506; the button index becomes the form's
    // mode.
    addIconRadios(modeBox, modeTexts, 1501, 1504, modes_,
                  [this](int i) { form_.setMode(static_cast<std::uint32_t>(i)); });
    v->addWidget(modeBox);

    waveformGroup_ = new QGroupBox(" Waveform ", column);
    waveformGroup_->setObjectName("1547");
    const char* waveTexts[3] = {"&Sine wave", "S&quare wave", "Trian&gle wave"};
    // Waveform radios are 1507 to 1509 with icons 1510 to 1512.
    addIconRadios(waveformGroup_, waveTexts, 1507, 1510, waveforms_, [this](int i) { form_.setWaveform(i); });
    v->addWidget(waveformGroup_);

    displayGroup_ = new QGroupBox(" Display ", column);
    displayGroup_->setObjectName("4065");
    auto* displayBox = new QVBoxLayout(displayGroup_);
    const char* displayTexts[3] = {"Time On/Time O&ff", "Frequency/Dut&y Cycle", "Pu&lse Width/Rep. Rate"};
    auto* displayButtons = new QButtonGroup(this);
    // Display radios 4052 to 4054 have no icons. Their index is the display mode that refresh uses
    // to check a radio and to pick the timing labels.
    for (int i = 0; i < 3; ++i) {
        displayModes_[i] = new QRadioButton(displayTexts[i], displayGroup_);
        displayModes_[i]->setObjectName(QString::number(4052 + i));
        displayButtons->addButton(displayModes_[i], i);
        displayBox->addWidget(displayModes_[i]);
    }
    connect(displayButtons, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (writing_ || !on) return;
        form_.setDisplayMode(id);
        refresh();
    });
    v->addWidget(displayGroup_);

    pause_ = new QCheckBox("Pause a&utomatically after this step", column);
    pause_->setObjectName("4102");
    // The pause setting goes straight to the form; nothing else on screen depends on it, so no
    // refresh follows.
    connect(pause_, &QCheckBox::toggled, this, [this](bool on) {
        if (writing_) return;
        form_.setPause(on);
    });
    v->addWidget(pause_);

    calculate_ = new QPushButton("&Calculate", column);
    calculate_->setObjectName("1513");
    connect(calculate_, &QPushButton::clicked, this, [this] { calculate(); });
    v->addWidget(calculate_, 0, Qt::AlignLeft);
    v->addStretch();
    return column;
}

void CreatePrescriptionDialog::build() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());
    auto* middle = new QHBoxLayout;
    middle->addWidget(buildStepFields(), 1);
    middle->addWidget(buildModes());
    layout->addLayout(middle);

    auto* hardware = new QHBoxLayout;
    auto* hardwareLabel = new QLabel("KELVORA hardware:", this);
    // The hardware text is read once, when the dialog is built.
    auto* version = new QLabel(qtext(hooks_.power->mcuVersionText), this);
    version->setObjectName("1500");
    version->setAccessibleName("KELVORA hardware");
    hardware->addWidget(hardwareLabel);
    hardware->addWidget(version, 1);
    layout->addLayout(hardware);

    const DialogButtons buttons =
        makeDialogButtons(this, "&Accept", form_.creating() ? "&Reject" : qstring(217));
    accept_ = buttons.accept;
    reject_ = buttons.reject;
    buttons.help->setObjectName("163");
    // In view mode Accept is hidden and Reject becomes the default button.
    accept_->setVisible(form_.creating());
    if (!form_.creating()) reject_->setDefault(true);
    layout->addLayout(buttons.row);
    connect(accept_, &QPushButton::clicked, this, [this] { onAccept(); });
    connect(reject_, &QPushButton::clicked, this, &CreatePrescriptionDialog::reject);
    connectHelpButton(buttons.help, hooks_.tutor, dialogHelpPage(119));

    // Tab order: the header, the step fields, the modes, then the buttons.
    QWidget* order[] = {spins_[kRepeat],
                        spins_[kRecommended],
                        spins_[kSteps],
                        stepSpin_,
                        heads_,
                        spins_[kPercent],
                        spins_[kPowerDensity],
                        spins_[kDuration],
                        spins_[kEnergyDensity],
                        spins_[kTimingA],
                        spins_[kTimingB],
                        modes_[0],
                        waveforms_[0],
                        displayModes_[0],
                        pause_,
                        calculate_,
                        accept_,
                        reject_,
                        buttons.help};
    // Links each control to the next in the list above, so Tab follows that order.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

// Writes every control from the form's current state. writing_ stays set until the end, so the
// signals these writes raise do not feed back into the form.
void CreatePrescriptionDialog::refresh() {
    writing_ = true;
    const StepDisplay d = form_.display();
    spins_[kRepeat]->edit()->setText(QString::number(form_.repeatDays()));
    spins_[kRecommended]->edit()->setText(QString::number(form_.recommended()));
    spins_[kSteps]->edit()->setText(QString::number(form_.stepCount()));
    stepSpin_->edit()->setText(QString::number(form_.viewedStep()));
    // The viewed-step spin appears only when there is more than one step.
    stepSpin_->setVisible(form_.stepCount() > 1);

    heads_->clear();
    for (const std::string& name : form_.headList()) heads_->addItem(qtext(name));
    // findText gives -1 if the step's head is not in the list, which leaves the box with no
    // selection.
    heads_->setCurrentIndex(heads_->findText(qtext(d.head)));

    statics_[1515]->setText(trimmedText(d.averagePower));
    statics_[1516]->setText(trimmedText(d.peakPower));
    statics_[1517]->setText(trimmedText(d.area));
    statics_[4045]->setText(trimmedText(d.minutesSeconds));
    spins_[kPercent]->edit()->setText(qtext(d.percent));
    spins_[kPowerDensity]->edit()->setText(trimmedText(d.powerDensity));
    spins_[kDuration]->edit()->setText(qtext(d.duration));
    spins_[kEnergyDensity]->edit()->setText(trimmedText(d.energyDensity));
    spins_[kTimingA]->edit()->setText(trimmedText(d.timingA));
    spins_[kTimingB]->edit()->setText(trimmedText(d.timingB));

    // Mode and waveform are clamped to 0..2 before they index the radio arrays. The display mode
    // is used as it is and must already be 0 to 2.
    modes_[std::min<std::uint32_t>(d.mode, 2)]->setChecked(true);
    waveforms_[std::clamp(d.waveform, 0, 2)]->setChecked(true);
    displayModes_[form_.displayMode()]->setChecked(true);
    const TimingLabels labels = timingLabels(form_.displayMode());
    statics_[1542]->setText(qstring(labels.labelA));
    statics_[1545]->setText(qstring(labels.unitA));
    statics_[1543]->setText(qstring(labels.labelB));
    statics_[1546]->setText(qstring(labels.unitB));
    spins_[kTimingA]->setAccessibleName(qstring(labels.labelA).remove(':'));
    spins_[kTimingB]->setAccessibleName(qstring(labels.labelB).remove(':'));

    pause_->setChecked(d.pause);
    pause_->setVisible(form_.pauseVisible());
    pause_->setEnabled(form_.pauseEnabled());
    calculate_->setEnabled(form_.calculateEnabled());
    accept_->setEnabled(form_.acceptEnabled());
    // Runs while writing_ is still set, because the visibility it sets depends on the mode just
    // shown.
    layoutMode();
    writing_ = false;
}

void CreatePrescriptionDialog::fitLargestLayout() {
    // Sized once for the modulation layout, the tallest, so that changing the mode never moves
    // the buttons or pushes the dialog off the screen.
    const bool pauseShown = pause_->isVisibleTo(this);
    // Every control that some mode hides is shown for the measurement.
    for (int id : {1541, 1516, 1544, 1542, 1545, 1543, 1546}) statics_[id]->setVisible(true);
    spins_[kTimingA]->setVisible(true);
    spins_[kTimingB]->setVisible(true);
    waveformGroup_->setVisible(true);
    displayGroup_->setVisible(true);
    pause_->setVisible(true);
    adjustSize();
    setMinimumSize(size());
    // Pause visibility comes from the form, so it is put back as it was. layoutMode then hides
    // whatever the current mode does not use.
    pause_->setVisible(pauseShown);
    layoutMode();
}

void CreatePrescriptionDialog::layoutMode() {
    const StepDisplay d = form_.display();
    // modeLayout decides from mode and waveform which rows and groups appear and which icon ids
    // are shown.
    const ModeLayout l = modeLayout(d.mode, d.waveform);
    for (int id : {1541, 1516, 1544}) statics_[id]->setVisible(l.peakRow);
    displayGroup_->setVisible(l.displayModes);
    for (int id : {1542, 1545, 1543, 1546}) statics_[id]->setVisible(l.timingRows);
    spins_[kTimingA]->setVisible(l.timingRows);
    spins_[kTimingB]->setVisible(l.timingRows);
    waveformGroup_->setVisible(l.waveformGroup);
    // Only the icon whose id equals the chosen one stays visible; the other two in the range are
    // hidden.
    for (int id = 1504; id <= 1506; ++id) statics_[id]->setVisible(id == l.modeIcon);
    for (int id = 1510; id <= 1512; ++id) statics_[id]->setVisible(id == l.waveformIcon);
}

// In view mode no spin shows buttons. Otherwise exactly one field in spins_ shows its buttons, and
// the step-viewed spin is not affected.
void CreatePrescriptionDialog::showOnlySpin(FieldSpin* spin) {
    if (!form_.creating()) return;
    for (auto& [id, s] : spins_) s->setButtonsShown(s == spin);
    spin->edit()->selectAll();
}

void CreatePrescriptionDialog::hideParameterSpins() {
    // The parameter edit ids 1519 to 1524 are consecutive, so this covers the six parameter spins
    // but not the header ones.
    for (int id = kPercent; id <= kTimingB; ++id) spins_[id]->setButtonsShown(false);
}

void CreatePrescriptionDialog::applyHeaderFields() {
    if (writing_ || !form_.creating()) return;
    // Leaving a header field applies it at once, with any pending parameter edits.
    if (form_.editedFields()) calculate();
    form_.setRepeatDays(parseFixed(cptext(spins_[kRepeat]->edit()->text()), 0));
    form_.setRecommended(parseFixed(cptext(spins_[kRecommended]->edit()->text()), 0));
    // setStepCount is called only when the count really changes.
    const int steps = parseFixed(cptext(spins_[kSteps]->edit()->text()), 0);
    if (steps != form_.stepCount()) form_.setStepCount(steps);
    refresh();
}

// The texts are read before the spins are hidden and before refresh writes the form's results back
// over them.
void CreatePrescriptionDialog::calculate() {
    StepFieldTexts t;
    t.percent = cptext(spins_[kPercent]->edit()->text());
    t.powerDensity = cptext(spins_[kPowerDensity]->edit()->text());
    t.duration = cptext(spins_[kDuration]->edit()->text());
    t.energyDensity = cptext(spins_[kEnergyDensity]->edit()->text());
    t.timingA = cptext(spins_[kTimingA]->edit()->text());
    t.timingB = cptext(spins_[kTimingB]->edit()->text());
    hideParameterSpins();
    form_.calculate(t);
    refresh();
}

void CreatePrescriptionDialog::onAccept() {
    // Pending parameter edits are calculated first, so Accept always takes the calculated values.
    if (form_.editedFields()) calculate();
    // The form asks the pause question through this callback: string 260 is filled with the two
    // numbers, and the callback returns true only for Yes.
    form_.accept([](int first, int second) {
        return showMessage(pauseQuestionText(LoadString(260), first, second), LoadString(1),
                           MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes;
    });
    // The new-treatment hook is optional. It runs before the position is saved and the dialog
    // closes.
    if (hooks_.createNewTreatment) hooks_.createNewTreatment(this);
    saveDialogPosition(this);
    QDialog::accept();
}

void CreatePrescriptionDialog::reject() {
    // Reject goes through the form as well, so the form can handle what was edited.
    form_.reject();
    saveDialogPosition(this);
    QDialog::reject();
}

} // namespace kelvora::gui
