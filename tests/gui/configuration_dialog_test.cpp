/*
 * Tests the configuration dialog in a temporary working folder, using fixture services that record
 * their calls. Each test builds the dialog from the settings file, finds controls by their numeric
 * object names, acts on them and checks either the widgets or what was written back to the file.
 * Accept is enabled only while the shown values differ from the loaded ones. Accepting writes the
 * settings, stores the dialog's position and destroys the dialog, while a refused path raises one
 * prompt and writes nothing. The last tests cover the device-to-port mapping, the box hidden for
 * an old MCU, and the button hooks.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "shell/app_ini.h"
#include "shell/dialog_position.h"
#include "shell/gui/configuration_dialog.h"
#include "support/configuration_fixture.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace kelvora;

namespace {

// The dialog names each control with its decimal id, so the number is turned into a string to look
// it up; a missing control gives null, which is why the first lookups are asserted.
template <typename W> W* child(QWidget& dialog, int id) {
    return dialog.findChild<W*>(QString::number(id));
}

} // namespace

TEST(ConfigurationDialog, ShowsTheSettingsAndOffersAcceptOnlyOnAChange) {
    test::TempWorkDir dir;
    test::ConfigurationCalls calls;
    // Written before the dialog is built so that its controls start from these values rather than
    // from defaults.
    test::writeFile(IniPath(), "[backups]\nenabled=auto\n[records]\nno comment=1\n");
    // Made on the heap without a parent and never deleted here: the accept test shows the dialog
    // is destroyed once it closes.
    auto* dialog = new gui::ConfigurationDialog(test::configurationServices(calls), {}, nullptr);
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Kelvora® Configuration"));
    auto* accept = child<QPushButton>(*dialog, 1);
    ASSERT_NE(accept, nullptr);
    // Nothing differs from the loaded settings yet, so Accept starts off.
    EXPECT_FALSE(accept->isEnabled());
    EXPECT_EQ(child<QComboBox>(*dialog, 4027)->currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>(*dialog, 4027)->count(), 5);
    EXPECT_EQ(child<QLabel>(*dialog, 2003)->text(), "<none selected>");
    EXPECT_TRUE(child<QRadioButton>(*dialog, 2006)->isChecked());
    EXPECT_TRUE(child<QRadioButton>(*dialog, 4064)->isChecked());
    EXPECT_EQ(child<QLineEdit>(*dialog, 4078)->text(), "patients\\");
    EXPECT_EQ(child<QCheckBox>(*dialog, 4102)->text(), "&Enable QX-B50");
    EXPECT_TRUE(child<QCheckBox>(*dialog, 4102)->isVisible());

    // Accept follows whether the values differ from those loaded, not whether anything was
    // touched: choosing the other radio enables it, and choosing the first one again disables it.
    // The combo box behaves the same way.
    child<QRadioButton>(*dialog, 4063)->click();
    EXPECT_TRUE(accept->isEnabled());
    child<QRadioButton>(*dialog, 4064)->click();
    EXPECT_FALSE(accept->isEnabled());
    child<QComboBox>(*dialog, 4027)->setCurrentIndex(2);
    EXPECT_TRUE(accept->isEnabled());
    child<QComboBox>(*dialog, 4027)->setCurrentIndex(1);
    EXPECT_FALSE(accept->isEnabled());
    // One typed character in the path field counts as a change.
    QTest::keyClicks(child<QLineEdit>(*dialog, 4078), "x");
    EXPECT_TRUE(accept->isEnabled());
    dialog->close();
}

TEST(ConfigurationDialog, AcceptWritesThePathWithItsBackslashAndCloses) {
    test::TempWorkDir dir;
    test::ConfigurationCalls calls;
    test::ScriptedPrompter prompter;
    // A QPointer clears itself when the dialog is destroyed, which lets the end of the test see
    // that Accept deleted it.
    QPointer<gui::ConfigurationDialog> dialog =
        new gui::ConfigurationDialog(test::configurationServices(calls), {}, nullptr);
    dialog->show();
    auto* path = child<QLineEdit>(*dialog, 4078);
    // Selecting all first makes the typed path replace the default text instead of adding to it.
    path->selectAll();
    QTest::keyClicks(path, "/srv/kelvora/patients");
    child<QRadioButton>(*dialog, 2006)->click();
    child<QPushButton>(*dialog, 1)->click();
    // The prompter counts the messages shown; none are expected because only the path and the
    // comment choice changed.
    EXPECT_EQ(prompter.count(), 0u); // the port did not change
    // A backslash is added to the stored folder, as in the default "patients\\" shown by the first
    // test.
    EXPECT_EQ(readIni(ini::HistoryFolder), "/srv/kelvora/patients\\");
    // The radio clicked above is the one shown checked when the file holds no comment=1, and it is
    // stored as 1.
    EXPECT_EQ(readIni(ini::NoComment), 1);
    QTRY_VERIFY(dialog.isNull()); // closed and gone
    // Accepting saves the dialog's rectangle under its window title.
    EXPECT_TRUE(storedDialogRect("Kelvora\xAE Configuration").has_value());
}

TEST(ConfigurationDialog, ARefusedPathKeepsTheDialogOpen) {
    test::TempWorkDir dir;
    test::ConfigurationCalls calls;
    test::ScriptedPrompter prompter;
    auto* dialog = new gui::ConfigurationDialog(test::configurationServices(calls), {}, nullptr);
    dialog->show();
    auto* path = child<QLineEdit>(*dialog, 4078);
    // U+0100 lies outside Latin-1; the dialog refuses this path with one prompt and stays open.
    path->setText(QString::fromUtf8("patients\u0100"));
    child<QPushButton>(*dialog, 1)->click();
    EXPECT_EQ(prompter.count(), 1u);
    EXPECT_TRUE(dialog->isVisible());
    // The settings file holds no history entry, so nothing was written for the refused path.
    EXPECT_EQ(test::readFile(IniPath()).find("history"), std::string::npos);
    dialog->close();
}

TEST(ConfigurationDialog, ChoosingADeviceMapsTheSelectedPort) {
    test::TempWorkDir dir;
    test::ConfigurationCalls calls;
    test::ScriptedPrompter prompter;
    auto* dialog = new gui::ConfigurationDialog(test::configurationServices(calls), {}, nullptr);
    dialog->show();
    auto* devices = child<QComboBox>(*dialog, 4120);
    ASSERT_NE(devices, nullptr);
    // The device list starts on /dev/ttyS0.
    EXPECT_EQ(devices->currentText(), "/dev/ttyS0");
    devices->setCurrentIndex(devices->findText("/dev/ttyUSB0"));
    // Choosing a device also renames the port entry at index 1 so that it shows the device.
    EXPECT_TRUE(child<QComboBox>(*dialog, 4027)->itemText(1).contains("/dev/ttyUSB0"));
    // The No answer is queued for the prompt that Accept raises; the mapping is still written.
    prompter.answer(MessageAnswer::No);
    child<QPushButton>(*dialog, 1)->click();
    EXPECT_EQ(prompter.count(), 1u); // takes effect at the next start, like a port change
    EXPECT_EQ(readIniString("serial devices", "COM1", "", 199), "/dev/ttyUSB0");
}

TEST(ConfigurationDialog, OldMcuHidesTheBiColourBox) {
    test::TempWorkDir dir;
    test::ConfigurationCalls calls;
    // With false passed to the services, the dialog hides the QX-B50 box that the first test saw.
    auto* dialog = new gui::ConfigurationDialog(test::configurationServices(calls, false), {}, nullptr);
    dialog->show();
    EXPECT_FALSE(child<QCheckBox>(*dialog, 4102)->isVisible());
    dialog->close();
}

TEST(ConfigurationDialog, ButtonsReachTheirHooks) {
    test::TempWorkDir dir;
    test::ConfigurationCalls calls;
    int printers = 0, units = 0, helps = 0;
    gui::ConfigurationDialog::Hooks hooks;
    hooks.choosePrinter = [&](QWidget*) { ++printers; };
    hooks.professionalUnit = [&](QWidget*) { ++units; };
    hooks.tutor = [&](QWidget*, const std::string&) { ++helps; };
    auto* dialog = new gui::ConfigurationDialog(test::configurationServices(calls), hooks, nullptr);
    dialog->show();
    child<QPushButton>(*dialog, 2004)->click();
    child<QPushButton>(*dialog, 4033)->click();
    child<QPushButton>(*dialog, 163)->click();
    EXPECT_EQ(printers, 1);
    EXPECT_EQ(units, 1);
    EXPECT_EQ(helps, 1);
    // Saves a picture only when the variable names a folder; otherwise it is skipped.
    if (const char* shots = std::getenv("KELVORA_SCREENSHOTS"))
        dialog->grab().save(QString(shots) + "/configuration-dialog.png");
    dialog->close();
}
