/*
 * Puts a modeless Qt front end on a ConfigurationForm. The constructor builds the group boxes and
 * loads each widget from the form's values with change handling held off. It then connects each
 * widget so that an edit is written into the form and the Accept button's state is read again. The
 * port and device combos refill each other, because the port list shows each port's device and the
 * device list depends on the chosen port. filling_ stops those refills from feeding back into the
 * form. Accept asks the form to commit; every close only saves the dialog's position.
 */
#include "shell/gui/configuration_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/gui/dialog_buttons.h"
#include "shell/gui/dialog_placement.h"
#include "shell/gui/text.h"

namespace kelvora::gui {
namespace {

// Tags the widget with its control id as object name and returns it, so that creating and tagging
// fit in one expression.
template <typename W> W* withId(W* widget, int id) {
    widget->setObjectName(QString::number(id));
    return widget;
}

// The device combo box has no id of its own in the dialog's template.
constexpr int kDeviceCombo = 4120;
// These are string ids for the group-box captions.
constexpr int kPortGroup = 1710, kPrinterGroup = 1711, kCommentsGroup = 1712, kBackupsGroup = 1713;

} // namespace

ConfigurationDialog::ConfigurationDialog(const ConfigurationServices& services, Hooks hooks, QWidget* parent)
    : QDialog(parent), form_(services), hooks_(std::move(hooks)) {
    setObjectName("116");
    setWindowTitle("Kelvora\u00AE Configuration");
    setAttribute(Qt::WA_DeleteOnClose);
    // filling_ stays true through the initial fill; fillPorts and fillDevices restore it rather
    // than clearing it, so they do not end the fill early.
    filling_ = true;
    auto* layout = new QVBoxLayout(this);

    // Port and its device.
    auto* portBox = new QGroupBox(qstring(kPortGroup), this);
    auto* portForm = new QFormLayout(portBox);
    port_ = withId(new QComboBox(portBox), 4027);
    auto* portLabel = new QLabel("Professional U&nit:", portBox);
    portLabel->setBuddy(port_);
    device_ = withId(new QComboBox(portBox), kDeviceCombo);
    device_->setAccessibleDescription(qstring(1709));
    device_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* deviceLabel = new QLabel(qstring(1707), portBox);
    deviceLabel->setBuddy(device_);
    portForm->addRow(portLabel, port_);
    portForm->addRow(deviceLabel, device_);
    auto* unitRow = new QHBoxLayout;
    auto* unit = withId(new QPushButton("Professional &Unit", portBox), 4033);
    unitRow->addWidget(unit);
    unitRow->addStretch();
    portForm->addRow(unitRow);
    layout->addWidget(portBox);

    // Printer.
    auto* printerBox = new QGroupBox(qstring(kPrinterGroup), this);
    auto* printerRow = new QHBoxLayout(printerBox);
    printer_ = withId(new QLabel(printerBox), 2003);
    printer_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    printer_->setMinimumWidth(260);
    auto* change = withId(new QPushButton("&Change...", printerBox), 2004);
    change->setAccessibleDescription(qstring(kPrinterGroup));
    printer_->setBuddy(change);
    printerRow->addWidget(printer_, 1);
    printerRow->addWidget(change);
    layout->addWidget(printerBox);

    // Comments and backups side by side.
    auto* choices = new QHBoxLayout;
    auto* commentsBox = new QGroupBox(qstring(kCommentsGroup), this);
    auto* commentsCol = new QVBoxLayout(commentsBox);
    auto* commentsGroup = new QButtonGroup(commentsBox);
    comments_[0] = withId(new QRadioButton("Enable c&omment entry", commentsBox), 2005);
    comments_[1] = withId(new QRadioButton("D&isable comment entry", commentsBox), 2006);
    for (auto* r : comments_) {
        commentsGroup->addButton(r);
        commentsCol->addWidget(r);
    }
    commentsCol->addStretch();
    auto* backupsBox = new QGroupBox(qstring(kBackupsGroup), this);
    auto* backupsCol = new QVBoxLayout(backupsBox);
    auto* backupsGroup = new QButtonGroup(backupsBox);
    backups_[0] = withId(new QRadioButton("Non&e", backupsBox), 4062);
    backups_[1] = withId(new QRadioButton("&Prompt on Exit", backupsBox), 4063);
    backups_[2] = withId(new QRadioButton("Auto-Pro&mpt", backupsBox), 4064);
    for (auto* r : backups_) {
        backupsGroup->addButton(r);
        backupsCol->addWidget(r);
    }
    choices->addWidget(commentsBox);
    choices->addWidget(backupsBox);
    layout->addLayout(choices);

    // History path.
    auto* pathBox = new QGroupBox(" Patient His&tory Path ", this);
    auto* pathRow = new QHBoxLayout(pathBox);
    path_ = withId(new QLineEdit(pathBox), 4078);
    path_->setAccessibleName("Patient History Path");
    // The focus proxy makes the group title's mnemonic move focus to the line edit.
    pathBox->setFocusProxy(path_);
    pathRow->addWidget(path_);
    layout->addWidget(pathBox);

    biColour_ = withId(new QCheckBox(this), 4102);
    layout->addWidget(biColour_);

    const DialogButtons buttons = makeDialogButtons(this, "&Accept", "&Reject");
    accept_ = buttons.accept;
    buttons.help->setObjectName("163");
    layout->addLayout(buttons.row);

    // Opening: the values as read, before any change is listened to.
    biColour_->setText("&" + qtext(form_.biColourLabel()));
    biColour_->setVisible(form_.biColourVisible());
    biColour_->setChecked(form_.biColour());
    fillPorts();
    fillDevices();
    printer_->setText(qtext(form_.printerDescription()));
    // Index 1 is the "Disable" button.
    comments_[form_.commentsDisabled() ? 1 : 0]->setChecked(true);
    // The BackupChoice value is used directly as the index into backups_, so its values 0 to 2
    // must follow the order of the radio buttons.
    backups_[static_cast<int>(form_.backups())]->setChecked(true);
    path_->setText(qtext(form_.historyPath()));
    filling_ = false;

    connect(port_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // clear() reports index -1, and refills run with filling_ set; both are ignored so that
        // only user choices reach the form.
        if (filling_ || index < 0) return;
        form_.setPort(static_cast<unsigned>(index));
        // The device choices depend on the port, so the device list is rebuilt after every port
        // change.
        fillDevices();
        refresh();
    });
    connect(device_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_ || index < 0) return;
        // The item data holds the bare device name without the "not found" suffix, so that is the
        // value stored.
        form_.setPortDevice(form_.port(), cptext(device_->itemData(index).toString()));
        // The port list is reloaded because each port's entry shows its device.
        fillPorts();
        refresh();
    });
    connect(change, &QPushButton::clicked, this, [this] {
        // Without a hook, the user gets the "not available" box and the form is left untouched.
        if (!hooks_.choosePrinter) return notAvailable(this);
        hooks_.choosePrinter(this);
        form_.refreshPrinter();
        printer_->setText(qtext(form_.printerDescription()));
        refresh();
    });
    for (int i = 0; i < 2; ++i)
        connect(comments_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // toggled fires for the button turning off as well as the one turning on; only the one
            // turning on writes, so each change is written once.
            if (!on) return;
            form_.setCommentsDisabled(i == 1);
            refresh();
        });
    for (int i = 0; i < 3; ++i)
        connect(backups_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on) return;
            form_.setBackups(static_cast<BackupChoice>(i));
            refresh();
        });
    connect(path_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::string bytes = cptext(text);
        // The second argument says whether the text survives the round trip to the narrow
        // encoding; it is false when the user typed a character that the byte form cannot hold.
        form_.setHistoryPath(bytes, qtext(bytes) == text);
        refresh();
    });
    connect(biColour_, &QCheckBox::toggled, this, [this](bool on) {
        form_.setBiColour(on);
        refresh();
    });
    connect(unit, &QPushButton::clicked, this, [this] {
        if (hooks_.professionalUnit)
            hooks_.professionalUnit(this);
        else
            notAvailable(this);
    });
    // The Help button stays disabled unless connectHelpButton gives it a page.
    connectHelpButton(buttons.help, hooks_.tutor, hooks_.helpPage);
    connect(accept_, &QPushButton::clicked, this, [this] { onAccept(); });
    // Reject goes through close, so closeEvent saves the position.
    connect(buttons.reject, &QPushButton::clicked, this, [this] { close(); });

    // The first Accept state comes from the form's opening values.
    refresh();
    adjustSize();
    placeDialog(this);
}

// For example, names {"None", "COM1"} with device "X" on COM1 give "None" and "COM1   X"; port 0
// never shows a device.
void ConfigurationDialog::fillPorts() {
    const bool wasFilling = filling_;
    filling_ = true;
    port_->clear();
    const auto& names = form_.portNames();
    for (unsigned i = 0; i < names.size(); ++i) {
        QString item = qtext(names[i]);
        const std::string device = form_.portDevice(i);
        if (i > 0 && !device.empty()) item += QString("   ") + qtext(device);
        port_->addItem(item);
    }
    // The current index is set while filling_ is true, so the resulting currentIndexChanged is
    // ignored.
    port_->setCurrentIndex(static_cast<int>(form_.port()));
    filling_ = wasFilling;
}

void ConfigurationDialog::fillDevices() {
    const bool wasFilling = filling_;
    filling_ = true;
    device_->clear();
    const unsigned port = form_.port();
    const std::string current = form_.portDevice(port);
    for (const std::string& device : form_.deviceChoices(port)) {
        QString item = qtext(device);
        // String 1708 is appended to choices that the form reports as not found.
        if (!form_.deviceFound(device)) item += " " + qstring(1708);
        device_->addItem(item, qtext(device));
        // The combo selects the entry matching the stored device; without a match it stays on the
        // entry Qt selected when the first item was added.
        if (device == current) device_->setCurrentIndex(device_->count() - 1);
    }
    // The combo is disabled for port 0 or when there are no choices.
    device_->setEnabled(port > 0 && device_->count() > 0);
    filling_ = wasFilling;
}

void ConfigurationDialog::refresh() {
    accept_->setEnabled(form_.acceptEnabled());
}

void ConfigurationDialog::onAccept() {
    // On any result but Done the dialog stays open and focus moves to the history path, for
    // correction.
    if (form_.accept() != ConfigurationForm::AcceptResult::Done) {
        path_->setFocus();
        return;
    }
    close();
}

void ConfigurationDialog::closeEvent(QCloseEvent* event) {
    // The position is saved on every close, whichever button or key caused it.
    saveDialogPosition(this);
    event->accept();
}

void ConfigurationDialog::notAvailable(QWidget* owner) {
    // The caption is string 1 and the message is string 900.
    QMessageBox::information(owner, qstring(1), qstring(900));
}

} // namespace kelvora::gui
