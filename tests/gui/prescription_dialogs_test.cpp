/*
 * Drives the prescription dialogs as a user would and checks the visibility, enabled state and
 * text of their widgets, plus what reaches the Editor's hooks. Widgets are found by object name,
 * then clicked, typed into or stepped. Each test builds a fresh Editor, whose sample heads,
 * scripted prompter and power calculation back the hooks handed to a dialog. Most tests start from
 * the prescription threeSteps returns. The flag after the prescription opens the dialog for
 * editing when true, or read-only under the View title when false.
 */
#include <gtest/gtest.h>

// Before Qt, whose "slots" keyword would take the head table's member name.
#include "../prescription/head_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app/patient_wiring.h"
#include "patients/gui/patient_commands.h"
#include "patients/patient_session.h"
#include "prescription/gui/create_prescription_dialog.h"
#include "prescription/gui/field_spin.h"
#include "prescription/gui/head_details_dialog.h"
#include "prescription/gui/head_specific_dialog.h"
#include "prescription/gui/prescription_dialogs.h"
#include "prescription/gui/unit_configuration_dialog.h"
#include "prescription/head_select.h"
#include "prescription/power_calculation.h"
#include "shell/gui/main_window.h"
#include "shell/main_screen.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace kelvora;

namespace {

// Returns a new defined prescription of three steps, one per head name, all with the same
// settings. stepCount is kept equal to steps.size() by hand, so any test that adds or removes
// steps must update it too.
Prescription threeSteps() {
    Prescription p;
    p.repeatDays = 7;
    p.recommendedCount = 10;
    for (const char* head : {"QX-R40", "QX-I80", "QX-I200"}) {
        TreatmentStep s;
        s.headName = head;
        s.durationSeconds = 60;
        s.percentPower = 100;
        s.frequencyOrTimeOn = 1000;
        s.dutyOrTimeOff = 50;
        s.autoPause = 1;
        s.userSet = 1;
        p.steps.push_back(s);
    }
    p.stepCount = 3;
    p.defined = 1;
    return p;
}

// Bundles what a dialog needs from outside. Declaration order matters, because power is built from
// heads. The constructor points hooks.power at this object's own member, so a copied Editor's
// hooks would still point at the original's power.
struct Editor {
    Editor() { hooks.power = &power; }
    test::SampleHeads heads;
    // Tests queue answers on it before the click that asks a question, then read back what was
    // shown.
    test::ScriptedPrompter prompts;
    PowerCalculation power{heads};
    gui::PrescriptionDialogHooks hooks;
};

TEST(CreatePrescriptionDialog, ModeRadiosShowTheirControls) {
    Editor e;
    Prescription p = threeSteps();
    gui::CreatePrescriptionDialog d(p, true, e.hooks, nullptr);
    d.show();
    // Each call looks the widget up by object name again, so a misspelt name dereferences null and
    // crashes the test rather than failing one check.
    const auto visible = [&d](const char* id) { return d.findChild<QWidget*>(id)->isVisible(); };
    EXPECT_FALSE(visible("1523"));
    EXPECT_FALSE(visible("1516"));
    EXPECT_FALSE(visible("1547"));
    EXPECT_TRUE(visible("1504"));
    d.findChild<QRadioButton*>("1502")->click();
    EXPECT_TRUE(visible("1523"));
    EXPECT_TRUE(visible("1547"));
    EXPECT_TRUE(visible("4065"));
    EXPECT_TRUE(visible("1510"));
    EXPECT_FALSE(visible("1511"));
    EXPECT_EQ(d.findChild<QLabel*>("1542")->text(), "Frequency:");
    // After 4052 the same label reads Time On, and field 1523 holds the value converted into that
    // unit rather than being cleared.
    d.findChild<QRadioButton*>("4052")->click();
    EXPECT_EQ(d.findChild<QLabel*>("1542")->text(), "Time On:");
    EXPECT_EQ(d.findChild<QLineEdit*>("1523")->text(), "50000"); // 10.00 Hz at 50 %
    d.findChild<QRadioButton*>("1503")->click();
    EXPECT_FALSE(visible("1547"));
    EXPECT_TRUE(visible("1506"));
    EXPECT_FALSE(visible("1505"));
}

// Editing a field makes the computed values stale. Calculate is enabled and Accept disabled until
// Calculate runs, and any later change enables Calculate again, even one made through a field's
// spin.
TEST(CreatePrescriptionDialog, TypingEnablesCalculateAndCalculateEnablesAccept) {
    Editor e;
    Prescription p = threeSteps();
    gui::CreatePrescriptionDialog d(p, true, e.hooks, nullptr);
    d.show();
    auto* calculate = d.findChild<QPushButton*>("1513");
    auto* accept = d.findChild<QPushButton*>("1");
    EXPECT_FALSE(calculate->isEnabled());
    auto* percent = d.findChild<QLineEdit*>("1519");
    // selectAll makes the typed keys replace the field's current text instead of being appended to
    // it.
    percent->selectAll();
    QTest::keyClicks(percent, "50");
    EXPECT_TRUE(calculate->isEnabled());
    EXPECT_FALSE(accept->isEnabled());
    calculate->click();
    EXPECT_FALSE(calculate->isEnabled());
    EXPECT_TRUE(accept->isEnabled());
    EXPECT_EQ(d.findChild<QLabel*>("1515")->text(), "20.0");
    // The spin of the percent field: one press up.
    d.findChild<gui::FieldSpin*>("1531")->stepBy(1);
    EXPECT_EQ(percent->text(), "51");
    EXPECT_TRUE(calculate->isEnabled());
}

// The steps field is applied on editingFinished, which setText does not emit, so the test emits it
// itself in place of the focus leaving the field.
TEST(CreatePrescriptionDialog, StepsFieldAppliesWhenLeft) {
    Editor e;
    Prescription p = threeSteps();
    gui::CreatePrescriptionDialog d(p, true, e.hooks, nullptr);
    d.show();
    auto* viewed = d.findChild<gui::FieldSpin*>("1540");
    EXPECT_TRUE(viewed->isVisible());
    // Two presses up move the viewed step to the third of the three steps, which field 1528 then
    // shows.
    viewed->stepBy(1);
    viewed->stepBy(1);
    EXPECT_EQ(d.findChild<QLineEdit*>("1528")->text(), "3");
    auto* steps = d.findChild<QLineEdit*>("1527");
    steps->setText("1");
    emit steps->editingFinished();
    // Cutting the prescription to one step hides the step spin, since only one step can be viewed,
    // and pulls the viewed step back to 1.
    EXPECT_EQ(d.form().stepCount(), 1);
    EXPECT_FALSE(viewed->isVisible());
    EXPECT_EQ(d.findChild<QLineEdit*>("1528")->text(), "1");
}

// Clearing step 0's autoPause makes Accept ask exactly one Yes/No question. With Yes as the
// answer, Accept restores autoPause to 1, keeps the prescription defined, calls createNewTreatment
// once and closes the dialog as accepted.
TEST(CreatePrescriptionDialog, AcceptAsksAboutHeadChangesAndCallsCreateNewTreatment) {
    Editor e;
    int created = 0;
    e.hooks.createNewTreatment = [&created](QWidget*) { ++created; };
    Prescription p = threeSteps();
    p.steps[0].autoPause = 0;
    gui::CreatePrescriptionDialog d(p, true, e.hooks, nullptr);
    // The answer is queued before the click because the question is asked inside the click
    // handler.
    e.prompts.answer(MessageAnswer::Yes);
    d.findChild<QPushButton*>("1")->click();
    ASSERT_EQ(e.prompts.count(), 1u);
    EXPECT_EQ(e.prompts.shown()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(p.steps[0].autoPause, 1u);
    EXPECT_EQ(p.defined, 1u);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// In the read-only form, Accept is hidden, button 2 reads Close and every input is disabled. The
// step spin still moves, so each step can be inspected.
TEST(ViewPrescriptionDialog, NothingCanBeChangedAndCloseEnds) {
    Editor e;
    Prescription p = threeSteps();
    const Prescription before = p;
    {
        gui::CreatePrescriptionDialog d(p, false, e.hooks, nullptr);
        d.show();
        EXPECT_EQ(d.windowTitle(), "View Prescription");
        EXPECT_FALSE(d.findChild<QPushButton*>("1")->isVisible());
        EXPECT_EQ(d.findChild<QPushButton*>("2")->text(), "&Close");
        for (const char* id : {"1501", "1502", "1503", "1507", "1513", "1514", "1519", "1520", "1521", "1522",
                               "1523", "1524", "1525", "1526", "1527"})
            EXPECT_FALSE(d.findChild<QWidget*>(id)->isEnabled()) << id;
        EXPECT_FALSE(d.findChild<QCheckBox*>("4102")->isVisible());
        d.findChild<gui::FieldSpin*>("1540")->stepBy(1);
        // One step forward shows the second step's head, QX-I80, under its display name.
        EXPECT_EQ(d.findChild<QComboBox*>("1514")->currentText(), "QX-I 80 - Infrared Laser");
        d.findChild<QPushButton*>("2")->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(p, before);
}

// The main window's "View prescription" shows the current prescription read-only, as the
// history's "View treatment..." does.
TEST(ViewPrescriptionDialog, MainWindowViewPrescriptionOpensItOnTheCurrentPrescription) {
    test::TempWorkDir dir;
    Editor e;
    PatientSession patients{e.heads};
    gui::MainWindow w;
    w.mainScreen().setStartupInProgress(false);
    connectPatientPanels(w, patients, {}, [&e](QWidget* parent, const Prescription& p) {
        gui::runViewPrescription(parent, p, e.hooks);
    });
    Prescription& current = patients.prescriptions().currentPrescription();
    current = threeSteps();
    const Prescription before = current;
    QString title, firstHead;
    bool acceptShown = true;
    // command() blocks while the dialog runs modally, so the checks run from a zero-delay timer
    // that fires inside the dialog's event loop, records what it sees and closes the dialog. Any
    // other modal widget is simply closed, so the test cannot hang. An ASSERT failing inside the
    // lambda returns only from the lambda, which leaves title empty, so the check below still
    // fails.
    QTimer::singleShot(0, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        title = shown->windowTitle();
        if (auto* d = qobject_cast<gui::CreatePrescriptionDialog*>(shown)) {
            acceptShown = d->findChild<QPushButton*>("1")->isVisible();
            firstHead = d->findChild<QComboBox*>("1514")->currentText();
            d->findChild<QPushButton*>("2")->click();
        } else {
            shown->close();
        }
    });
    w.mainScreen().view.command(kViewPrescription);
    EXPECT_EQ(title, "View Prescription");
    EXPECT_FALSE(acceptShown);
    EXPECT_EQ(firstHead, "QX-R 160 - Red Laser");
    EXPECT_EQ(current, before);
}

// Spin 1809 is shown only for a head with several sources in the sample heads. QX-R40 has one
// source and QX-B50R has more.
TEST(HeadDetailsDialog, SpinShownOnlyForSeveralSources) {
    Editor e;
    gui::HeadDetailsDialog one(e.heads, "QX-R40", e.hooks, nullptr);
    one.show();
    EXPECT_FALSE(one.findChild<QWidget*>("1809")->isVisible());
    gui::HeadDetailsDialog two(e.heads, "QX-B50R", e.hooks, nullptr);
    two.show();
    EXPECT_TRUE(two.findChild<QWidget*>("1809")->isVisible());
    EXPECT_EQ(two.findChild<QLabel*>("1814")->text(), "650");
}

// start() sends the two commands in e.heads.sent and leaves the fields disabled, with bracketed
// placeholders, until the reply arrives. Dispatching the reply fills and enables them. Typed
// values are limited to the scroll bar's range, and the field and the bar follow each other.
TEST(HeadSpecificDialog, FieldsWaitForTheMcuAndTypedValuesAreLimited) {
    Editor e;
    HeadParameterReplies replies;
    e.hooks.replies = &replies;
    gui::HeadSpecificDialog d("QX-R40", e.heads.mcuAccess(), e.hooks, nullptr);
    d.start();
    EXPECT_EQ(e.heads.sent, (std::vector<std::string>{"HCQX-R40", "ET"}));
    auto* high = d.findChild<QLineEdit*>("2021");
    EXPECT_FALSE(high->isEnabled());
    EXPECT_EQ(d.findChild<QLabel*>("4070")->text(), "[200]");
    EXPECT_EQ(d.findChild<QLabel*>("4076")->text(), "[N/A]");
    // The reply carries the head name followed by nine values. The first value, 200, fills field
    // 2021.
    replies.dispatch(6, "QX-R40 200 100 150 050 100 120 080 090 100");
    EXPECT_TRUE(high->isEnabled());
    EXPECT_EQ(high->text(), "200");
    EXPECT_FALSE(d.findChild<QLineEdit*>("2007")->isEnabled()); // no ambient light on a laser diode
    high->clear();
    // Typing 300 into the emptied field is held to 255, and the scroll bar moves to the same
    // value.
    QTest::keyClicks(high, "300");
    EXPECT_EQ(high->text(), "255");
    EXPECT_EQ(d.findChild<QScrollBar*>("2022")->value(), 255);
    // A page step down from 255 lands on 191, so the page step is 64, and the field follows the
    // bar.
    d.findChild<QScrollBar*>("2022")->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(high->text(), "191");
}

// Each dialog's Help opens that dialog's own page through the program's viewer.
TEST(PrescriptionDialogs, HelpOpensTheDialogsOwnPage) {
    Editor e;
    HeadParameterReplies replies;
    e.hooks.replies = &replies;
    std::vector<std::string> asked;
    e.hooks.tutor = [&asked](QWidget*, const std::string& page) { asked.push_back(page); };
    Prescription p = threeSteps();
    gui::CreatePrescriptionDialog create(p, true, e.hooks, nullptr);
    gui::HeadDetailsDialog details(e.heads, "QX-R40", e.hooks, nullptr);
    gui::UnitConfigurationDialog unit(e.heads, e.hooks, nullptr);
    gui::HeadSpecificDialog head("QX-R40", e.heads.mcuAccess(), e.hooks, nullptr);
    // The four dialogs are only constructed, never shown. Their Help buttons all have the object
    // name 163, and the tutor hook receives the pages in click order, matching the expected list.
    for (QDialog* d : std::initializer_list<QDialog*>{&create, &details, &unit, &head}) {
        auto* help = d->findChild<QPushButton*>("163");
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isEnabled());
        help->click();
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"kelvora\\params.tut", "kelvora\\fixed.tut",
                                               "kelvora\\procfg.tut", "kelvora\\headcfg.tut"}));
}

} // namespace
