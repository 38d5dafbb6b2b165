/*
 * Tests the patient history dialog against a history file built in the test. HistoryPractice
 * encodes a list of history records, each at a fixed size after a four-byte header, into
 * patients/P1.hst, and opens patient P1 on it. Its destructor closes that patient again. Each
 * dialog then reads the file at construction. The tests check the rows shown for each slot, which
 * row is selected, how the buttons follow the selected row, the durations passed to the view hook,
 * the read-only comment dialog, printing and PDF saving through hooks, and the state shown when no
 * history opens.
 */
#include <gtest/gtest.h>

// Before Qt, whose "slots" keyword would take the head table's member name.
#include "prescription/heads.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "history_records.h"
#include "patients/gui/history_dialog.h"
#include "patients/history_record.h"
#include "patients/patient_session.h"
#include "support/folders.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace kelvora;

namespace {

// A patient P1 whose history holds a prescription in slot A with two applications (the first with a
// comment, at a factor of 90 %) and a prescription in slot B.
struct HistoryPractice {
    // Declared first so that it is destroyed last, after the session has closed the patient file
    // inside it.
    test::TempWorkDir dir;
    test::ScriptedPrompter prompter;
    Heads heads;
    PatientSession session{heads};
    HistoryPractice() {
        test::makeFolder(dir.file("patients"));
        // The list opens with the record shown as "New patient entered".
        std::vector<HistoryRecord> r = {test::historyRecord(0, 0)};
        for (int slot : {0, 1}) {
            // Each slot gets records for the name parts, Knee or Back, then Pain, then Acute,
            // which the list joins as "Knee - Pain - Acute", followed by two 100 s QX-R40 step
            // lines.
            r.push_back(test::historyRecord(1, slot, 1, 4, 0, 7, slot ? "Back" : "Knee"));
            r.push_back(test::historyRecord(1, slot, 2, 4, 0, 6, "Pain"));
            r.push_back(test::historyRecord(1, slot, 3, 4, 0, 2, "Acute"));
            r.push_back(test::historyRecord(1, slot, 4, 4, 0, 2, ""));
            for (int j = 1; j <= 2; ++j)
                r.push_back(
                    test::historyRecord(1, slot, j, 2, 1, 0, "\t\t\tQX-R40 100 0 0 100 400 400 0 0 0 0"));
            if (slot == 0) {
                HistoryRecord a = test::historyRecord(2, 0, 1, 6, 0, 0, "felt better");
                // The factor scales the steps of this application: 100 s at 90 % is 90 s.
                a.factor = 90;
                // This record's 150 appears as "Total time=150 s", and the 4000 set on its payload
                // appears as "4.000 J/cm²".
                HistoryRecord b = test::historyRecord(2, 0, 1, 6, 1, 150);
                setPayloadNumber(b.payload, 4000);
                r.insert(r.end(), {a, b, test::historyRecord(2, 0, 2, 6, 0, 3000)});
            }
        }
        // The length is given because the header holds zero bytes that a C string would stop at.
        std::string bytes("\x02\x46\0\0", 4);
        for (const HistoryRecord& h : r) {
            // Each record is encoded into a fixed-size buffer and appended in list order.
            unsigned char raw[kHistoryRecordSize];
            encodeHistoryRecord(h, raw);
            bytes.append(reinterpret_cast<const char*>(raw), sizeof raw);
        }
        test::writeFile(dir.file("patients/P1.hst"), bytes);
        session.currentPatient().setName("Margaret Holloway");
        session.currentPatient().setCode("P1");
        session.openPatient("P1");
    }
    // Closes the patient before the members are destroyed, so the file is no longer open when the
    // temporary folder goes away.
    ~HistoryPractice() {
        session.openPatient("");
        session.clearCurrentPatient(true);
    }
};

QString rowText(QListView* list, int row) {
    return list->model()->index(row, 0).data().toString();
}

// Looks a control up by its object name and reports a missing one with that name.
template <typename T> T* child(QWidget& d, const char* id) {
    auto* w = d.findChild<T*>(id);
    EXPECT_NE(w, nullptr) << id;
    return w;
}

} // namespace

TEST(HistoryDialog, OpensOnTheCurrentSlotWithTheLastLineSelected) {
    HistoryPractice practice;
    ASSERT_TRUE(practice.session.patientFileOpen());
    gui::HistoryDialog d(practice.session, {}, nullptr);
    EXPECT_EQ(d.windowTitle(), "View Patient History");
    auto* list = child<QListView>(d, "2101");
    // Slot A shows four rows: the entry row, the prescription, the application with a comment and
    // the older application.
    ASSERT_EQ(list->model()->rowCount(), 4);
    EXPECT_EQ(rowText(list, 0), "     New patient entered on Jan  5, 2014");
    EXPECT_EQ(
        rowText(list, 2),
        QString::fromUtf8("*  A Treatment #1 of 6 on Jan  5, 2014:   4.000 J/cm² applied, Total time=150 s"));
    // The dialog selects the last row when it opens.
    EXPECT_EQ(list->currentIndex().row(), 3);
    EXPECT_TRUE(child<QRadioButton>(d, "4029")->isChecked());
    // The last line is an older one-record application: the prescription, no comment.
    auto* view = child<QPushButton>(d, "2102");
    EXPECT_TRUE(view->isEnabled());
    EXPECT_EQ(view->text(), "&View prescription...");
    // The comment button is off because the selected row has no comment.
    EXPECT_FALSE(child<QPushButton>(d, "2103")->isEnabled());
    // No printing wired: both print buttons stay off.
    EXPECT_FALSE(child<QPushButton>(d, "2104")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(d, "2105")->isEnabled());

    // Selecting the commented application makes the view button name a treatment and enables the
    // comment button; the prescription row turns both back.
    list->setCurrentIndex(list->model()->index(2, 0));
    EXPECT_EQ(view->text(), "&View treatment...");
    EXPECT_TRUE(child<QPushButton>(d, "2103")->isEnabled());
    list->setCurrentIndex(list->model()->index(1, 0));
    EXPECT_EQ(view->text(), "&View prescription...");
    EXPECT_FALSE(child<QPushButton>(d, "2103")->isEnabled());

    // Choosing the other slot reloads the list with that slot's five rows and again selects the
    // last one; going back gives four rows.
    child<QRadioButton>(d, "4030")->click();
    ASSERT_EQ(list->model()->rowCount(), 5);
    EXPECT_EQ(rowText(list, 4), "   B Prescribed \"Back - Pain - Acute\" on Jan  5, 2014");
    EXPECT_EQ(list->currentIndex().row(), 4);
    child<QRadioButton>(d, "4029")->click();
    EXPECT_EQ(list->model()->rowCount(), 4);
}

TEST(HistoryDialog, ViewTreatmentShowsWhatWasAppliedAndTheCommentItsDate) {
    HistoryPractice practice;
    std::vector<Prescription> shown;
    gui::HistoryViewHooks hooks;
    hooks.viewPrescription = [&](QWidget*, const Prescription& p) { shown.push_back(p); };
    gui::HistoryDialog d(practice.session, hooks, nullptr);
    auto* list = child<QListView>(d, "2101");
    list->setCurrentIndex(list->model()->index(2, 0));
    child<QPushButton>(d, "2102")->click();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].steps.size(), 2u);
    // 100 s at 90 % is 90 s; 150 s in all leave 60 for the second step.
    EXPECT_EQ(shown[0].steps[0].durationSeconds, 90);
    EXPECT_EQ(shown[0].steps[1].durationSeconds, 60);

    bool seen = false;
    // The comment dialog is modal, so a zero-delay timer inspects it once it is open. The dialog
    // is found by its object name "131", checked, then rejected so that the click returns; seen
    // proves that it opened.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != "131" || !w->isVisible()) continue;
            seen = true;
            EXPECT_EQ(w->windowTitle(), "Patient History Comment");
            // The comment date is written out in full, unlike the short dates in the list.
            EXPECT_EQ(w->findChild<QLineEdit*>("3126")->text(), "January  5, 2014");
            EXPECT_EQ(w->findChild<QPlainTextEdit*>("3123")->toPlainText(), "felt better");
            EXPECT_TRUE(w->findChild<QPlainTextEdit*>("3123")->isReadOnly());
            static_cast<QDialog*>(w)->reject();
        }
    });
    child<QPushButton>(d, "2103")->click();
    EXPECT_TRUE(seen);
}

TEST(HistoryDialog, PrintButtonsFollowThePrinterAndTheirHooks) {
    HistoryPractice practice;
    gui::HistoryViewHooks hooks;
    bool printer = false;
    int printed = 0;
    // Whether a printer is there is checked when the dialog is built: the first dialog is built
    // with none and leaves only PDF saving on. A second dialog is built after the flag changes.
    hooks.printerAvailable = [&] { return printer; };
    hooks.print = [&](QWidget*, const std::function<void(PageOutput&)>&) { ++printed; };
    hooks.saveAsPdf = [](QWidget*, const std::string&, const std::function<void(PageOutput&)>&) {};
    {
        gui::HistoryDialog d(practice.session, hooks, nullptr);
        EXPECT_FALSE(child<QPushButton>(d, "2104")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(d, "2105")->isEnabled());
    }
    printer = true;
    gui::HistoryDialog d(practice.session, hooks, nullptr);
    auto* print = child<QPushButton>(d, "2104");
    ASSERT_TRUE(print->isEnabled());
    print->click();
    EXPECT_EQ(printed, 1);
}

// The PDF is the user's own document: it is offered in their documents folder, not in the
// practice folder the program works in.
TEST(HistoryDialog, SaveAsPdfOffersTheDocumentsFolder) {
    HistoryPractice practice;
    // HOME and XDG_CONFIG_HOME are saved and then pointed into the temporary folder, so that the
    // documents folder the chooser offers is one the test made; both are restored after the click.
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(practice.dir.file("home")));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(practice.dir.file("home/.config")));
    QDir().mkpath(QString::fromStdString(practice.dir.file("home/Documents")));
    gui::HistoryViewHooks hooks;
    hooks.printerAvailable = [] { return false; };
    hooks.saveAsPdf = [](QWidget*, const std::string&, const std::function<void(PageOutput&)>&) {};
    gui::HistoryDialog d(practice.session, hooks, nullptr);
    QString folder, file;
    QTimer::singleShot(0, [&] {
        // The file chooser is modal, so a timer reads its folder and its proposed file name and
        // then cancels it.
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        folder = chooser->directory().absolutePath();
        if (!chooser->selectedFiles().isEmpty())
            file = QFileInfo(chooser->selectedFiles().front()).fileName();
        chooser->reject();
    });
    child<QPushButton>(d, "2105")->click();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", config);
    EXPECT_EQ(folder, QString::fromStdString(practice.dir.file("home/Documents")));
    // The proposed name is the patient code followed by .pdf.
    EXPECT_EQ(file, "P1.pdf");
}

TEST(HistoryDialog, WithoutAHistoryOnlyCloseAndHelpAreUsable) {
    test::TempWorkDir dir;
    test::ScriptedPrompter prompter;
    Heads heads;
    // With no patient, opening the history fails while the dialog is being built: it shows one
    // error prompt and a placeholder row.
    PatientSession session{heads}; // no patient selected
    gui::HistoryViewHooks hooks;
    hooks.printerAvailable = [] { return true; };
    hooks.print = [](QWidget*, const std::function<void(PageOutput&)>&) {};
    gui::HistoryDialog d(session, hooks, nullptr);
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "Unable to open history");
    EXPECT_EQ(prompter.shown()[0].caption, "ERROR");
    auto* list = child<QListView>(d, "2101");
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(rowText(list, 0), "<no data available>");
    for (const char* id : {"2102", "2103", "2104", "2105"})
        EXPECT_FALSE(child<QPushButton>(d, id)->isEnabled()) << id;
    for (const char* id : {"4029", "4030"}) EXPECT_FALSE(child<QRadioButton>(d, id)->isEnabled()) << id;
    // Only the buttons named "2" and "3", Close and Help as the test name says, stay usable.
    EXPECT_TRUE(child<QPushButton>(d, "2")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(d, "3")->isEnabled());
}
