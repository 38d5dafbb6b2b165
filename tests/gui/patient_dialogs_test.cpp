/*
 * Drives the patient, select-patient, factors and comment dialogs against a PatientSession in a
 * temporary practice folder, and checks what they save and show. Practice supplies the folder with
 * an empty patient index and a comment prompter that answers with no comment. Its ScriptedPrompter
 * gives the scripted answers to the message boxes the dialogs raise. Practice also closes any open
 * patient when made and again when destroyed. Controls are found by their numeric object names;
 * the type and click helpers stand in for a user leaving a field or pressing an enabled button.
 * Results are read from the dialogs' fields, the session's current patient and the sizes of the
 * index and history files.
 */
#include <gtest/gtest.h>

// Before Qt, whose "slots" keyword would take the head table's member name.
#include "prescription/heads.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "patients/comment_file.h"
#include "patients/gui/comment_dialog.h"
#include "patients/gui/factors_dialog.h"
#include "patients/gui/patient_dialog.h"
#include "patients/gui/select_patient_dialog.h"
#include "patients/patient_session.h"
#include "prescription/treatment_records.h"
#include "shell/app_ini.h"
#include "support/folders.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace kelvora;

namespace {

// Answers every comment request with no comment.
class NoComment : public CommentPrompter {
public:
    std::optional<std::string> askComment(const std::string&) override { return std::nullopt; }
};

// Returns -1 when the file is missing or its size can't be read, so a file never written shows as
// -1 instead of throwing.
long fileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<long>(size);
}

// A practice folder with its patients folder, no patient selected and no comment prompts.
struct Practice {
    test::TempWorkDir dir;
    test::ScriptedPrompter prompter;
    NoComment comments;
    // Declared before session, which takes it at construction, so the session is destroyed first.
    Heads heads;
    PatientSession session{heads};
    Practice() {
        test::makeFolder(dir.file("patients"));
        // The length 4 keeps the embedded NUL bytes, where a plain C-string constructor would
        // stop.
        test::writeFile(dir.file("patients/patients.kvd"), std::string("\x02\x40\x00\x00", 4)); // empty index
        session.hooks().commentPrompter = &comments;
        session.openPatient("");
        // Starts with no open history and no current patient, so a new PatientDialog opens for a
        // new patient.
        session.clearCurrentPatient(true);
    }
    ~Practice() {
        session.openPatient("");
        session.clearCurrentPatient(true);
    }
};

void type(QDialog& d, const char* id, const QString& text) {
    // A missing field fails here, but the fatal assertion only leaves this helper, and the calling
    // test keeps running.
    auto* e = d.findChild<QLineEdit*>(id);
    ASSERT_NE(e, nullptr) << id;
    e->setText(text);
    // setText does not emit editingFinished, so it is emitted by hand to run the checks the dialog
    // makes when a field is left.
    emit e->editingFinished();
}

void click(QDialog& d, const char* id) {
    auto* b = d.findChild<QPushButton*>(id);
    ASSERT_NE(b, nullptr) << id;
    // Checked first because click() on a disabled button does nothing and the test would go on
    // unaware.
    ASSERT_TRUE(b->isEnabled()) << id;
    b->click();
}

void createPatient(PatientSession& session, const QString& name, const QString& code) {
    // Clearing the current patient makes the dialog open for a new patient; with a patient still
    // current it opens as Edit Patient, as the renaming test shows.
    session.clearCurrentPatient(true);
    gui::PatientDialog d(session, nullptr);
    type(d, "1031", name);
    type(d, "1032", code);
    click(d, "1");
}

} // namespace

TEST(PatientDialog, NewPatientIsIndexedWithAFreshHistory) {
    Practice practice;
    gui::PatientDialog d(practice.session, nullptr);
    EXPECT_FALSE(d.findChild<QPushButton*>("1")->isEnabled()); // needs name and code
    type(d, "1031", "Jane Doe");
    type(d, "1032", "ab12");
    // The code field turns what is typed into upper case.
    EXPECT_EQ(d.findChild<QLineEdit*>("1032")->text(), "AB12");
    click(d, "1");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The index grows from its 4-byte start to 68 bytes for one 64-byte entry, and the new history
    // holds a 4-byte header plus one 70-byte record.
    EXPECT_EQ(fileSize(practice.dir.file("patients/patients.kvd")), 68);
    EXPECT_EQ(fileSize(practice.dir.file("patients/AB12.hst")), 74);
    EXPECT_EQ(practice.session.currentPatient().codeText(), "AB12");
    // Any message box at all counts as a failure, each one reported with its caption and text.
    for (const auto& m : practice.prompter.shown()) ADD_FAILURE() << m.caption << ": " << m.text;
}

// The first patient of a practice whose history folder cannot be made yet: the dialog stays
// with what was typed, and accepting again once the folder can be made saves it.
TEST(PatientDialog, FailedSaveKeepsTheDialogWithWhatWasTyped) {
    Practice practice;
    // A plain file named clinic takes the folder's place, so the history folder under it cannot be
    // made.
    test::writeFile(practice.dir.file("clinic"), "a file where the folder should be");
    // The setting is a relative path written with backslashes, and the history is later found
    // under clinic/patients.
    writeIni(ini::HistoryFolder, "clinic\\patients\\");
    gui::PatientDialog d(practice.session, nullptr);
    d.show();
    type(d, "1031", "Jane Doe");
    type(d, "1032", "JD1");
    // Cancel answers the save error, after which the dialog stays open with the typed text.
    practice.prompter.answer(MessageAnswer::Cancel);
    click(d, "1");
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.findChild<QLineEdit*>("1031")->text(), "Jane Doe");
    EXPECT_EQ(d.findChild<QLineEdit*>("1032")->text(), "JD1");
    // Removing the blocking file lets the second accept make the folder, and clearing the prompter
    // resets its record of shown messages.
    std::remove(practice.dir.file("clinic").c_str());
    practice.prompter.clear();
    click(d, "1");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(fileSize(practice.dir.file("clinic/patients/JD1.hst")), 74);
}

TEST(PatientDialog, BirthDateIsCorrectedAsItIsTyped) {
    Practice practice;
    gui::PatientDialog d(practice.session, nullptr);
    // Month indexes are zero-based. Index 1 with day 31 gives 29 in 2000 and 28 in 2001, so the
    // day follows February in leap and common years. Day 0 rises to 1, 1850 becomes 1870, and 2099
    // becomes 2047.
    auto* month = d.findChild<QComboBox*>("1035");
    struct {
        int month;
        const char* day;
        const char* year;
        const char* expectedDay;
        const char* expectedYear;
    } cases[] = {
        {1, "31", "2000", "29", "2000"},
        {1, "31", "2001", "28", "2001"},
        {0, "0", "1850", "1", "1870"},
        {11, "31", "2099", "31", "2047"},
    };
    for (const auto& c : cases) {
        month->setCurrentIndex(c.month);
        // The year is typed before the day, so the day is checked against the new year.
        type(d, "1037", c.year);
        type(d, "1036", c.day);
        EXPECT_EQ(d.findChild<QLineEdit*>("1036")->text(), c.expectedDay) << c.day << " " << c.year;
        EXPECT_EQ(d.findChild<QLineEdit*>("1037")->text(), c.expectedYear) << c.day << " " << c.year;
    }
}

TEST(PatientDialog, InvalidCodeIsRefusedWithRetry) {
    Practice practice;
    gui::PatientDialog d(practice.session, nullptr);
    type(d, "1031", "Max");
    // A colon is refused, the prompt's caption shows the rejected code, and Retry goes back to the
    // dialog.
    type(d, "1032", "A:B");
    practice.prompter.answer(MessageAnswer::Retry);
    click(d, "1");
    ASSERT_EQ(practice.prompter.count(), 1u);
    EXPECT_EQ(practice.prompter.shown()[0].text, "Patient code contains invalid characters.");
    EXPECT_EQ(practice.prompter.shown()[0].caption, "A:B");
    EXPECT_NE(d.result(), QDialog::Accepted);
    // The index still holds only its 4 bytes, so nothing was saved.
    EXPECT_EQ(fileSize(practice.dir.file("patients/patients.kvd")), 4);
}

TEST(PatientDialog, RenamingToAnotherPatientsNameIsRefusedButKeepingOnesOwnIsNot) {
    Practice practice;
    createPatient(practice.session, "Ann Smith", "P1");
    createPatient(practice.session, "Bob Jones", "P2");
    // Each createPatient leaves the patient it made current, so the second one is edited below.
    ASSERT_EQ(practice.session.currentPatient().codeText(), "P2");
    const long historySize = fileSize(practice.dir.file("patients/P2.hst"));
    {
        // Each dialog lives in its own block, so it is destroyed before the next one is made and
        // before the session is checked.
        gui::PatientDialog edit(practice.session, nullptr);
        EXPECT_EQ(edit.windowTitle(), "Edit Patient");
        // In edit mode the code can't be changed.
        EXPECT_FALSE(edit.findChild<QLineEdit*>("1032")->isEnabled());
        type(edit, "1031", "Ann Smith");
        // Taking another patient's name is refused with that name as caption, and after Cancel the
        // current name stays.
        practice.prompter.answer(MessageAnswer::Cancel);
        click(edit, "1");
        ASSERT_EQ(practice.prompter.count(), 1u);
        EXPECT_EQ(practice.prompter.shown()[0].text, "Patient name MUST be unique.");
        EXPECT_EQ(practice.prompter.shown()[0].caption, "Ann Smith");
    }
    EXPECT_EQ(practice.session.currentPatient().nameText(), "Bob Jones");
    {
        gui::PatientDialog edit(practice.session, nullptr);
        type(edit, "1036", "12"); // the birth day changes, the factors do not
        click(edit, "1");
        EXPECT_EQ(edit.result(), QDialog::Accepted);
    }
    // Still the one prompt from the refused rename: keeping one's own name raises none.
    EXPECT_EQ(practice.prompter.count(), 1u);
    EXPECT_EQ(practice.session.currentPatient().birthDay(), 12);
    // No factors-changed record was written.
    EXPECT_EQ(fileSize(practice.dir.file("patients/P2.hst")), historySize);
}

TEST(SelectPatientDialog, ChoosingAPatientOpensTheHistoryAndSlotA) {
    Practice practice;
    createPatient(practice.session, "Ann Smith", "P1");
    createPatient(practice.session, "Bob Jones", "P2");
    practice.session.openPatient("");
    practice.session.clearCurrentPatient(true);
    // Slot index 2 is set beforehand, so the return to slot A (index 0) on choosing can be seen.
    practice.session.prescriptions().setCurrentSlotIndex(2);
    gui::SelectPatientDialog d(practice.session, nullptr);
    ASSERT_TRUE(d.usable());
    // The list's line edit; typing a listed name is enough for Accept.
    type(d, "1872edit", "Ann Smith");
    click(d, "1");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(practice.session.currentPatient().codeText(), "P1");
    EXPECT_EQ(practice.session.openPatientCode(), "P1");
    EXPECT_EQ(practice.session.prescriptions().currentSlotIndex(), 0);
}

// A choice made by the keyboard or by assistive technology checks the radio without a click.
TEST(FactorsDialog, EveryChangeOfTheChoiceUpdatesTheFiguresAndWhatIsSaved) {
    Practice practice;
    PatientIndexEntry entry;
    entry.setAge(1);
    entry.setComplexion(0);
    entry.setBuild(1);
    gui::FactorsDialog d(entry, false, nullptr);
    // Accept stays disabled until a choice differs from the entry's starting factors.
    EXPECT_FALSE(d.findChild<QPushButton*>("1")->isEnabled());
    d.findChild<QRadioButton*>("37")->setChecked(true); // Senior
    EXPECT_EQ(d.findChild<QLabel*>("4046")->text(), "-10");
    EXPECT_EQ(d.findChild<QLabel*>("4049")->text(), "0.90");
    auto* african = d.findChild<QRadioButton*>("40");
    african->setFocus();
    african->setChecked(true);
    EXPECT_EQ(d.findChild<QLabel*>("4047")->text(), "20");
    // Accepting writes the new choices back into the entry.
    click(d, "1");
    EXPECT_EQ(entry.age(), 2);
    EXPECT_EQ(entry.complexion(), 2);
}

TEST(SelectPatientDialog, ChoosingInTheListByKeyboardOrSelectionFillsTheField) {
    Practice practice;
    createPatient(practice.session, "Ann Smith", "P1");
    createPatient(practice.session, "Bob Jones", "P2");
    practice.session.openPatient("");
    practice.session.clearCurrentPatient(true);
    gui::SelectPatientDialog d(practice.session, nullptr);
    auto* list = d.findChild<QListWidget*>("1872");
    auto* edit = d.findChild<QLineEdit*>("1872edit");
    ASSERT_EQ(list->count(), 2);
    EXPECT_FALSE(d.findChild<QPushButton*>("1")->isEnabled());
    // Assistive technology selects an item without making it current.
    list->item(1)->setSelected(true);
    EXPECT_EQ(edit->text(), "Bob Jones");
    EXPECT_TRUE(d.findChild<QPushButton*>("1")->isEnabled());
    EXPECT_TRUE(d.findChild<QPushButton*>("1875")->isEnabled());
    // Selection and field are cleared, so the next fill can only come from the keyboard.
    list->clearSelection();
    edit->clear();
    list->setFocus();
    // Row 1 is made current first, and Up then moves to row 0, the first patient.
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(edit->text(), "Ann Smith");
    EXPECT_TRUE(d.findChild<QPushButton*>("1")->isEnabled());
}

TEST(PatientDialogs, EveryControlHasAnAccessibleName) {
    Practice practice;
    createPatient(practice.session, "Ann Smith", "P1");
    // The one patient is closed again, so the select dialog lists an entry while no patient is
    // current.
    practice.session.openPatient("");
    practice.session.clearCurrentPatient(true);
    PatientIndexEntry entry;
    gui::PatientDialog patient(practice.session, nullptr);
    gui::SelectPatientDialog select(practice.session, nullptr);
    gui::FactorsDialog factors(entry, false, nullptr);
    gui::CommentDialog comment("New Patient Record", nullptr);
    for (QDialog* d : std::initializer_list<QDialog*>{&patient, &select, &factors, &comment}) {
        for (QWidget* w : d->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                                 qobject_cast<QAbstractButton*>(w) || qobject_cast<QListWidget*>(w) ||
                                 qobject_cast<QPlainTextEdit*>(w);
            // Only the listed control types that have an object name are checked.
            if (!control || w->objectName().isEmpty()) continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            // Blank names fail once trimmed, and each failure names the dialog and the control.
            EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
                << d->objectName().toStdString() << ": control " << w->objectName().toStdString();
        }
    }
}

// The comment prompt opens at the end of a treatment, over a main window the user did not just
// click in: typing goes into its text field from the start.
TEST(CommentDialog, OpensWithTheTextFieldFocused) {
    Practice practice;
    QWidget owner;
    owner.show();
    // The name is taken while the dialog lives: askComment deletes it before it returns.
    std::optional<QString> focusedName;
    // Fires inside askComment's modal loop, while its dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        QWidget* focused = shown->focusWidget();
        if (focused) {
            focusedName = focused->objectName();
            QTest::keyClicks(focused, "ok");
        }
        // Accepts when possible and otherwise closes, so askComment returns either way.
        if (auto* accept = shown->findChild<QPushButton*>("1"); accept && accept->isEnabled())
            accept->click();
        else
            shown->close();
    });
    std::string comment;
    EXPECT_TRUE(gui::askComment("Treatment comment", comment, &owner, {}));
    ASSERT_TRUE(focusedName.has_value());
    // The text field's object name, and the typed keys arrive as the comment.
    EXPECT_EQ(*focusedName, "3123");
    EXPECT_EQ(comment, "ok");
}
