/*
 * Checks that Alt+X, used while a treatment runs, stops the treatment before the serial port
 * closes. The test wires a simulated MCU, a serial link, an exit path, a patient session and a
 * treatment run the way the program does. It then opens a patient, sets up a one-step prescription
 * and enables the run. It clears the simulator's log, presses Alt+X, and checks that the port is
 * closed and that "SP" was logged before "SA". The window sits in its own scope so that it is
 * destroyed before the patient file is closed.
 */
#include <gtest/gtest.h>

// Core headers first: one of them has a member named like Qt's "slots" keyword macro.
#include "app/treatment_run_wiring.h"
#include "delivery/gui/treatment_panel.h"
#include "delivery/treatment_run.h"
#include "mcu/serial_link.h"
#include "mcu_simulator.h"
#include "patients/comment_file.h"
#include "patients/history_logging.h"
#include "patients/patient_session.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "prescription/mcu_access.h"
#include "prescription/treatment_records.h"
#include "shell/app_ini.h"
#include "shell/exit_path.h"
#include "shell/gui/main_window.h"
#include "shell/main_screen.h"
#include "support/folders.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QTest>
#include <algorithm>

using namespace kelvora;

namespace {
// Declines every comment question, so no comment dialog opens while the run stops.
class NoComment : public CommentPrompter {
public:
    std::optional<std::string> askComment(const std::string&) override { return std::nullopt; }
};
} // namespace

// The practitioner leaves with Alt+X while a treatment runs: the MCU is told to stop before
// the port is closed, even though E&XIT itself is disabled during the treatment.
TEST(ExitDuringTreatment, AltXStopsTheTreatmentBeforeThePortCloses) {
    test::TempWorkDir dir;
    test::ScriptedPrompter prompter;
    NoComment comments;
    test::makeFolder(dir.file("patients"));
    Heads heads;
    // The real head catalogue is loaded, so that QX-R40 is a known head.
    heads.parseHeadCatalogue(test::readFile(std::string(KELVORA_CONTENT_DIR) + "/headinfo.kvd"));
    MainScreen screen;
    screen.setStartupInProgress(false);

    sim::McuSimulator sim;
    sim.update([](sim::SimSettings& s) { s.pacing = false; });
    ASSERT_TRUE(sim.start());
    // COM1 is mapped to the simulator's device, so that selecting the port opens the simulator.
    writeIniString(ini::Com1Device.section, ini::Com1Device.key, sim.devicePath());
    writeIni(ini::Port, "COM1");

    // Wired as the program does it.
    SerialMcuLink link;
    ExitPath exit;
    // Closing the port is one step of the exit path; the run's own wiring must send its stop
    // before this step runs.
    exit.add(ExitStep::ClosePort, [&link] { link.closePort(); });
    link.selectPort();
    PatientSession patients(heads);
    patients.hooks().commentPrompter = &comments;
    PatientRunHost host(patients);
    TreatmentRun run(link, heads, host, screen, patients.prescriptions());
    // Connects the run to the exit path and to the patient session; without this link Alt+X would
    // close the port with the treatment still running.
    connectTreatmentRun(run, exit, patients);
    gui::MainWindow::Creation creation;
    creation.exitPath = &exit;
    creation.screen = &screen;
    // Runs while the window is being built, so the MCU is greeted as soon as the panel exists.
    creation.treatmentPanel = [&run](gui::MainWindow& w) {
        gui::buildTreatmentPanel(w, run);
        run.greetMcu();
    };
    {
        gui::MainWindow w(creation);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // The port was opened while the window was built.
        ASSERT_TRUE(link.portOpen());

        PatientIndexEntry patient;
        patient.setName("Ann Example");
        patient.setCode("P1");
        patients.currentPatient() = patient;
        patients.openPatient("P1");
        patients.prescriptions().setCurrentSlotIndex(0);
        Prescription& p = patients.prescriptions().currentPrescription();
        p.treatmentName = "Knee - Pain - Acute";
        p.recommendedCount = 6;
        p.stepCount = 1;
        p.defined = 1;
        TreatmentStep s;
        s.headName = "QX-R40";
        s.durationSeconds = 120;
        s.percentPower = 100;
        s.averagePower = 400;
        s.userSet = 1;
        p.steps = {s};
        // The slot's prescription has to be activated for the patient before Enable will start it.
        activateSlotPrescription(patients, "P1");
        run.onEnablePressed();
        ASSERT_EQ(run.status().state(), McuState::Enabled);
        // E&XIT is disabled while the run is enabled, which leaves Alt+X as the way out.
        EXPECT_FALSE(screen.controls.enabled(kCmdExit));

        // Cleared so that only the frames caused by Alt+X are searched.
        sim.clearLog();
        QTest::keyClick(w.windowHandle(), Qt::Key_X, Qt::AltModifier);
        EXPECT_FALSE(link.portOpen());
        const auto frames = sim.frames();
        const auto sp = std::find(frames.begin(), frames.end(), "SP");
        const auto sa = std::find(frames.begin(), frames.end(), "SA");
        ASSERT_NE(sp, frames.end());
        ASSERT_NE(sa, frames.end());
        // Comparing the positions proves the order: the stop frame comes before the other frame.
        EXPECT_LT(sp - frames.begin(), sa - frames.begin());
    }
    // Closed after the window has been destroyed, with the scoped window already gone.
    patients.openPatient("");
    patients.clearCurrentPatient(false);
}
