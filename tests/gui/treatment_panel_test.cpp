/*
 * Builds the main window with a treatment panel on a TreatmentRun that talks to a recording link,
 * then checks that the panel's buttons, status line, colour, clock and plug message follow the MCU
 * reports fed to the run. GreetedMcu is both the link and the owner of the run's collaborators.
 * Its command hook answers SP and EN, so clicking Enable reaches the running state without a
 * device. The panel builder in the window's Creation also greets the MCU, so the greeting frames
 * are recorded before the first check.
 */
#include <gtest/gtest.h>

// Before Qt, whose "slots" keyword would take the head table's member name.
#include "prescription/heads.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/treatment_run_wiring.h"
#include "delivery/gui/elapsed_clock.h"
#include "delivery/gui/treatment_panel.h"
#include "delivery/run_control.h"
#include "delivery/treatment_run.h"
#include "patients/patient_session.h"
#include "prescription/treatment_records.h"
#include "shell/gui/main_window.h"
#include "shell/gui/panel.h"
#include "shell/main_screen.h"
#include "support/recording_link.h"
#include "support/temp_dir.h"

using namespace kelvora;

namespace {

// The MCU as far as the panel needs it, with the run on it: answers the greeting's "SP" with "SP"
// and "EN" with "ST".
class GreetedMcu : public test::RecordingLink {
public:
    // onCommand sees each command the run sends and feeds the answer straight back into the run,
    // so the resulting state is visible as soon as the send returns.
    GreetedMcu() {
        onCommand = [this](const std::string& command) {
            if (command == "SP") run.OnMcuStatus(kReportStopped, "");
            if (command == "EN") run.OnMcuStatus(kReportRunning, "01");
        };
    }
    // Members are built in declaration order, so run, declared last, receives heads, host, screen
    // and prescriptions already constructed. onCommand is set in the constructor body, after run
    // exists.
    Heads heads;
    PatientSession patients{heads};
    PatientRunHost host{patients};
    MainScreen screen; // start-up in progress
    TreatmentRun run{*this, heads, host, screen, patients.prescriptions()};
};

} // namespace

TEST(TreatmentPanel, ShowsWhatTheMcuReports) {
    test::TempWorkDir dir;
    GreetedMcu mcu;
    Prescription& p = mcu.patients.prescriptions().currentPrescription();
    p.treatmentName = "A - B - C";
    p.steps.resize(2);
    p.steps[0].headName = "QX-R40";
    p.steps[1].headName = "QX-I80";
    p.defined = 1;

    gui::MainWindow::Creation creation;
    creation.screen = &mcu.screen;
    creation.treatmentPanel = [&mcu](gui::MainWindow& w) {
        gui::buildTreatmentPanel(w, mcu.run);
        mcu.run.greetMcu();
    };
    gui::MainWindow w(creation);
    w.show();

    // The exact sequence, empty frames included, pins the order of the greeting's commands.
    EXPECT_EQ(mcu.frames, (std::vector<std::string>{"", "RM", "SP", "LO", "ET", "", "VE", "LH", "", "QU"}));
    auto* enable = w.findChild<QPushButton*>("209");
    auto* pause = w.findChild<QPushButton*>("210");
    auto* end = w.findChild<QPushButton*>("211");
    ASSERT_TRUE(enable && pause && end);
    EXPECT_EQ(enable->text(), "Enable");
    // Stopped with a usable prescription.
    EXPECT_TRUE(enable->isEnabled());
    EXPECT_FALSE(pause->isEnabled());

    QTest::mouseClick(enable, Qt::LeftButton);
    auto* status = w.findChild<QLabel*>("StatusLine");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), "Treatment running.");
    EXPECT_EQ(w.treatmentPanel()->background(), QColor(255, 128, 0));
    EXPECT_FALSE(enable->isEnabled());
    EXPECT_TRUE(pause->isEnabled());
    EXPECT_TRUE(end->isEnabled());

    // The two fields of the clock report appear on the clock joined by a colon.
    mcu.run.onClockReport("02 07");
    auto* clock = w.findChild<gui::ElapsedClock*>("Clock");
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->timeText(), "02:07");

    // A pause report naming step 2 brings up the message about that step's head, shows the plug
    // label and drops the running colour.
    mcu.run.OnMcuStatus(kReportPaused, "02 1");
    auto* message = w.findChild<QLabel*>("2301");
    auto* plug = w.findChild<QLabel*>("2302");
    ASSERT_TRUE(message && plug);
    EXPECT_TRUE(message->text().startsWith("Step 2 uses head QX-I"));
    EXPECT_TRUE(plug->isVisible());
    EXPECT_NE(w.treatmentPanel()->background(), QColor(255, 128, 0));

    QTest::mouseClick(end, Qt::LeftButton);
    EXPECT_EQ(status->text(), "Treatment stopped/completed.");
    EXPECT_TRUE(enable->isEnabled());
    EXPECT_FALSE(end->isEnabled());
    // QTRY_VERIFY keeps processing events until the condition holds, because the message label is
    // removed after the click returns rather than at once.
    QTRY_VERIFY(!w.findChild<QLabel*>("2301"));
}
