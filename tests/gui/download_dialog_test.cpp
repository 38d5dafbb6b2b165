/*
 * Tests the dialog that collects catalogue treatments into a list and sends them to a professional
 * unit. A Practice fixture makes a temporary practice: a treatment catalogue with two groups, an
 * empty aux file, a recording link that answers only the status query, and a pick callback that
 * chooses the whole "Knee - Pain" group. The dialog sends its opening frames through a
 * DownloadSession over that link. It expands each pick into list entries, keeps step totals and
 * button states up to date, and sends the list on Send. Other tests cover a refused pick, help,
 * keyboard access and names, the modal runner that clears the patient, and the main window's
 * download button.
 */
#include <gtest/gtest.h>

// Before Qt, whose "slots" keyword would take the head table's member name.
#include "prescription/heads.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "delivery/download_catalogue.h"
#include "delivery/download_session.h"
#include "delivery/gui/download_dialog.h"
#include "prescription/prescription_slots.h"
#include "shell/gui/main_window.h"
#include "shell/main_view.h"
#include "support/folders.h"
#include "support/recording_link.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace kelvora;

namespace {

// Builds one catalogue entry: a name line indented by two tabs, a header line that ends in the
// step count, a blank line, then that many identical step lines. For example, entry("Mild", 1)
// gives four lines, the last being the single step.
std::string entry(const std::string& name, int steps) {
    std::string text = "\t\t" + name + "\n\t\t\t7 6 " + std::to_string(steps) + "\n\t\t\t\n";
    for (int i = 0; i < steps; ++i) text += "\t\t\tQX-R40 60 0 0 100 400 400 0 0 0 0\n";
    return text;
}

struct Practice {
    test::TempWorkDir dir;
    test::ScriptedPrompter prompter;
    test::RecordingLink unit;
    Heads heads;
    Practice() {
        // Only "QS" is answered; the reply is what the dialog shows as its limits, 20 treatments
        // and 100 steps.
        unit.onCommand = [this](const std::string& command) {
            if (command == "QS") unit.answer("QS20 100>");
        };
        // Knee has two entries under Pain, Acute with 3 steps and Chronic with 2, and Swelling has
        // Mild with 1, so picking "Knee - Pain" yields 2 entries and 5 steps.
        test::writeFile("treatmnt.kvd", "Knee\n\tPain\n" + entry("Acute", 3) + entry("Chronic", 2) +
                                            "\tSwelling\n" + entry("Mild", 1));
        test::makeFolder("patients");
        // The patients folder gets an empty aux file.
        test::writeFile("patients/treatmnt.aux", "");
    }
    // Picks land in the prescription of the slot in use.
    PrescriptionSlots prescriptions;
    // Picks the whole B group "Knee - Pain", as the Prescribe Treatment dialog leaves it on Accept.
    gui::PickTreatment pickKneePain() {
        // The dialog is expected to call with depth 1. Setting the group name on the current slot
        // and returning true tells the dialog that the pick was accepted at that depth.
        return [this](QWidget*, int& depth) {
            EXPECT_EQ(depth, 1);
            prescriptions.currentPrescription().treatmentName = "Knee - Pain";
            depth = 1;
            return true;
        };
    }
};

// Reports a missing control together with its id but does not stop the test.
template <typename T> T* child(QWidget& w, int id) {
    T* c = w.findChild<T*>(QString::number(id));
    EXPECT_NE(c, nullptr) << id;
    return c;
}

TEST(DownloadDialog, BuildsAListAndSendsIt) {
    Practice p;
    // A shown main window of a fixed size acts as the parent, as in the program.
    gui::MainWindow w;
    w.resize(1366, 768);
    w.show();
    DownloadSession session(p.unit, p.heads, "DLTREAT.KVD");
    gui::DownloadDialog d(session, p.prescriptions, p.pickKneePain(), &w);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Download Treatments - Professional Unit");
    // Opening the dialog sends the status query and then ET, before any user action.
    EXPECT_EQ(p.unit.frames, (std::vector<std::string>{"QS", "ET"}));
    EXPECT_EQ(child<QLabel>(d, kDownloadMaxCount)->text(), "20");
    EXPECT_EQ(child<QLabel>(d, kDownloadMaxSteps)->text(), "100");
    EXPECT_EQ(child<QLabel>(d, kDownloadCount)->text(), "0");
    EXPECT_FALSE(child<QPushButton>(d, kDownloadSend)->isEnabled());
    EXPECT_FALSE(child<QPushButton>(d, kDownloadRemove)->isEnabled());
    EXPECT_FALSE(child<QPushButton>(d, kDownloadClear)->isEnabled());

    QTest::mouseClick(child<QPushButton>(d, kDownloadAdd), Qt::LeftButton);
    auto* list = child<QListWidget>(d, kDownloadListBox);
    // One group pick expands into each of its entries, in catalogue order.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Knee - Pain - Acute");
    EXPECT_EQ(child<QLabel>(d, kDownloadCount)->text(), "2");
    EXPECT_EQ(child<QLabel>(d, kDownloadSteps)->text(), "5");
    EXPECT_TRUE(child<QPushButton>(d, kDownloadSend)->isEnabled());
    // Adding to the list does not define the slot's prescription.
    EXPECT_EQ(p.prescriptions.currentPrescription().defined, 0u);

    // Selecting an entry (by keyboard too) enables Remove.
    list->setFocus();
    list->setCurrentRow(0);
    EXPECT_TRUE(child<QPushButton>(d, kDownloadRemove)->isEnabled());
    if (qEnvironmentVariableIsSet("KELVORA_SHOTS")) {
        QTest::qWait(200);
        const QString folder = qEnvironmentVariable("KELVORA_SHOTS");
        d.grab().save(folder + "/download-dialog.png");
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(folder + "/download-screen.png");
    }
    // Removing Acute (3 steps) leaves Chronic's 2. No row stays selected afterwards, so Remove
    // turns off again.
    QTest::mouseClick(child<QPushButton>(d, kDownloadRemove), Qt::LeftButton);
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(child<QLabel>(d, kDownloadSteps)->text(), "2");
    EXPECT_FALSE(child<QPushButton>(d, kDownloadRemove)->isEnabled());

    // Cleared so that the indexes below count only the frames sent by Send.
    p.unit.frames.clear();
    QTest::mouseClick(child<QPushButton>(d, kDownloadSend), Qt::LeftButton);
    EXPECT_EQ(d.result(), 1);
    EXPECT_FALSE(d.isVisible());
    ASSERT_GE(p.unit.frames.size(), 3u);
    // The name frame joins the entry's parts with '~' in place of " - ".
    EXPECT_EQ(p.unit.frames[2], "NA01 01 Knee~Pain~Chronic");
    // The status keeps the last progress text, step 2 of the 2 Chronic steps.
    EXPECT_EQ(child<QLabel>(d, kDownloadStatus)->text(), "Sending step 2 of 2");
}

TEST(DownloadDialog, RejectedPickAddsNothingAndRejectEndsWithZero) {
    Practice p;
    DownloadSession session(p.unit, p.heads, "DLTREAT.KVD");
    int picks = 0;
    gui::DownloadDialog d(
        session, p.prescriptions, [&](QWidget*, int&) { return ++picks, false; }, nullptr);
    d.show();
    QTest::mouseClick(child<QPushButton>(d, kDownloadAdd), Qt::LeftButton);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(child<QListWidget>(d, kDownloadListBox)->count(), 0);
    QTest::mouseClick(child<QPushButton>(d, kDownloadReject), Qt::LeftButton);
    EXPECT_EQ(d.result(), 0);
    EXPECT_FALSE(d.isVisible());
}

TEST(DownloadDialog, HelpOpensTheDownloadPage) {
    Practice p;
    DownloadSession session(p.unit, p.heads, "DLTREAT.KVD");
    std::vector<std::string> asked;
    gui::DownloadDialog d(session, p.prescriptions, p.pickKneePain(), nullptr,
                          [&](QWidget*, const std::string& page) { asked.push_back(page); });
    d.show();
    auto* help = child<QPushButton>(d, kDownloadHelp);
    ASSERT_TRUE(help->isEnabled());
    QTest::mouseClick(help, Qt::LeftButton);
    // The help page is asked for by a relative name with a backslash separator.
    EXPECT_EQ(asked, std::vector<std::string>{"kelvora\\download.tut"});
}

TEST(DownloadDialog, EveryControlCanBeReachedAndNamed) {
    Practice p;
    DownloadSession session(p.unit, p.heads, "DLTREAT.KVD");
    gui::DownloadDialog d(session, p.prescriptions, p.pickKneePain(), nullptr);
    // Each label has an accessible name, each button has an & mnemonic, and some label has the
    // list as its buddy, so every control can be reached from the keyboard.
    for (int id : {kDownloadCount, kDownloadSteps, kDownloadMaxCount, kDownloadMaxSteps, kDownloadStatus})
        EXPECT_FALSE(child<QLabel>(d, id)->accessibleName().isEmpty()) << id;
    for (int id : {kDownloadAdd, kDownloadRemove, kDownloadClear, kDownloadSend, kDownloadReject})
        EXPECT_TRUE(child<QPushButton>(d, id)->text().contains('&')) << id;
    bool listHasBuddy = false;
    for (QLabel* l : d.findChildren<QLabel*>())
        listHasBuddy = listHasBuddy || l->buddy() == child<QListWidget>(d, kDownloadListBox);
    EXPECT_TRUE(listHasBuddy);
}

TEST(DownloadDialog, ClosingLeavesThePrescriptionUndefinedAndClearsThePatient) {
    Practice p;
    // The slot starts out defined, to show that closing the dialog undefines it.
    p.prescriptions.currentPrescription().treatmentName = "Knee - Pain - Acute";
    p.prescriptions.currentPrescription().defined = 1;
    std::vector<int> commands;
    gui::MainWindow w;
    w.mainScreen().view.command = [&](int id) { commands.push_back(id); };
    DownloadSession session(p.unit, p.heads, "DLTREAT.KVD");
    // The dialog runs modally, so a zero-delay timer clicks Reject once its event loop is running,
    // finding the dialog by its object name "114".
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "114" && top->isVisible())
                QTest::mouseClick(child<QPushButton>(*top, kDownloadReject), Qt::LeftButton);
    });
    // A rejected run returns 0, leaves the prescription undefined and sends one patient-clear
    // command to the main view.
    EXPECT_EQ(gui::runDownloadDialog(session, p.prescriptions, p.pickKneePain(), &w), 0);
    EXPECT_EQ(p.prescriptions.currentPrescription().defined, 0u);
    EXPECT_EQ(commands, (std::vector<int>{kPatientClear}));
}

TEST(DownloadDialog, MainWindowDownloadOpensWhatIsWired) {
    test::TempWorkDir dir;
    gui::MainWindow w;
    int opened = 0;
    // The button works only through the wired command and only once it has been enabled.
    w.setDownloadCommand([&] { ++opened; });
    w.controls().setEnabled(kCmdDownload, true);
    w.show();
    QTest::mouseClick(w.commandButton(kCmdDownload), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

} // namespace
