/*
 * Drives the treatment path against a simulated MCU on a pseudo-terminal, through the real serial
 * link, reader thread and patient history. Setup routes link loss to the run, fixes the clock and
 * points COM1 at the simulator running at speed 8 with pacing off. Each test selects the port,
 * connects the run and greets the unit before uploading a prescription and pressing Enable.
 * runUntil then drains what the reader thread queues for the UI thread until a condition holds.
 * TearDown stops the reader before draining the queue, then closes the patient and restores the
 * clock.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/treatment_run_wiring.h"
#include "delivery/run_control.h"
#include "delivery/treatment_run.h"
#include "mcu/serial_link.h"
#include "mcu_simulator.h"
#include "patients/comment_file.h"
#include "patients/history_file.h"
#include "patients/history_logging.h"
#include "patients/history_record.h"
#include "patients/patient_session.h"
#include "platform/clock.h"
#include "platform/wine_host.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "prescription/mcu_access.h"
#include "prescription/treatment_records.h"
#include "recording_view.h"
#include "shell/app_ini.h"
#include "shell/exit_path.h"
#include "shell/main_screen.h"
#include "support/folders.h"
#include "support/queued_ui_thread.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace kelvora;
using namespace std::chrono_literals;

namespace {

// Records each title it is asked with and declines, so a completed application is logged with no
// comment text.
class NoComment : public CommentPrompter {
public:
    std::optional<std::string> askComment(const std::string& title) override {
        titles.push_back(title);
        return std::nullopt;
    }
    std::vector<std::string> titles;
};

// Builds a user-set step at 100 percent power; the seconds and the average power are narrowed to
// 16 bits.
TreatmentStep step(const std::string& head, int seconds, int averagePower) {
    TreatmentStep s;
    s.headName = head;
    s.durationSeconds = static_cast<std::uint16_t>(seconds);
    s.percentPower = 100;
    s.averagePower = static_cast<std::uint16_t>(averagePower);
    s.userSet = 1;
    return s;
}

// The program's treatment path against the simulated MCU on a pseudo-terminal, through the real
// serial link, reader thread and patient history.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // Link loss must reach the run, which disables its buttons when the device goes away.
        link.setLinkLostListener([this] { run.onMcuLinkLost(); });
        run.setView(&view);
        screen.setStartupInProgress(false);
        test::makeFolder(dir.file("patients"));
        // A fixed clock gives every history record the same time in each run.
        setClock([] {
            LocalTime t;
            t.year = 2026;
            t.month = 12;
            t.day = 12;
            t.hour = 22;
            return t;
        });
        patients.hooks().commentPrompter = &comments;
        heads.parseHeadCatalogue(test::readFile(std::string(KELVORA_CONTENT_DIR) + "/headinfo.kvd"));
        sim.update([](sim::SimSettings& s) {
            s.speed = 8;
            s.pacing = false;
        });
        ASSERT_TRUE(sim.start());
        writeIniString(ini::Com1Device.section, ini::Com1Device.key, sim.devicePath());
        writeIni(ini::Port, "COM1");
    }
    void TearDown() override {
        // The reader stops first, so runPending() cannot be handed new work while it drains.
        link.stopReader();
        ui.runPending();
        patients.openPatient("");
        patients.clearCurrentPatient(false);
        // An empty function gives the clock back its real time source.
        setClock({});
    }

    // Runs what the reader thread hands to the UI thread until `done` or the time is up.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        // done() is checked before the deadline, so a condition already met succeeds even with a
        // zero limit. Each wait gives queued work up to 50 to arrive.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ui.waitAndRun(50);
        }
        return true;
    }

    test::TempWorkDir dir;
    test::ScriptedPrompter prompter;
    test::QueuedUiThread ui;
    test::RecordingView view;
    NoComment comments;
    sim::McuSimulator sim;
    SerialMcuLink link;
    Heads heads;
    PatientSession patients{heads};
    PatientRunHost host{patients};
    MainScreen screen;
    TreatmentRun run{link, heads, host, screen, patients.prescriptions()};
    ExitPath exit;
};

TEST_F(EndToEnd, ThreeStepTreatmentIsRunAndLogged) {
    link.selectPort();
    ASSERT_TRUE(link.portOpen());
    connectTreatmentRun(run, exit, patients);
    ASSERT_TRUE(sim.waitForFrame("ET", std::chrono::seconds(10))); // the greeting's last frame
    sim.clearLog();
    run.greetMcu();
    // The greeting's frames, in order, including the empty probe frames.
    EXPECT_EQ(sim.frames(), (std::vector<std::string>{"", "RM", "SP", "LO", "ET", "", "VE", "LH", "", "QU"}));
    EXPECT_EQ(run.status().state(), McuState::Stopped);

    // A patient with a three-step prescription in slot A.
    PatientIndexEntry patient;
    patient.setName("Ann Example");
    patient.setCode("P1");
    patient.setAge(1);
    patient.setComplexion(0);
    patient.setBuild(1);
    patients.currentPatient() = patient;
    patients.openPatient("P1");
    patients.prescriptions().setCurrentSlotIndex(0);
    Prescription& p = patients.prescriptions().currentPrescription();
    p.treatmentName = "Knee - Pain - Acute";
    p.repeatDays = 7;
    p.recommendedCount = 6;
    p.stepCount = 3;
    p.defined = 1;
    p.steps = {step("QX-R40", 3, 400), step("QX-I80", 2, 800), step("QX-R40", 2, 400)};
    // The prescription is logged before counting, so `before` excludes those records and only the
    // application pair is added after it.
    logPrescription(patients, true);
    const std::size_t before = patients.historyRecordCount();

    sim.clearLog();
    activateSlotPrescription(patients, "P1");
    // "ET" has no reply to wait for: wait until the simulator has read it.
    ASSERT_TRUE(runUntil(
        [this] {
            const auto f = sim.frames();
            return !f.empty() && f.back() == "ET";
        },
        2s));
    const std::vector<std::string> upload = sim.frames();
    ASSERT_GE(upload.size(), 3u);
    EXPECT_EQ(upload[1], "NA00 00 Knee~Pain~Acute");
    EXPECT_EQ(upload[2], "HSQX-R40~");
    EXPECT_EQ(upload[3], "DU0003");
    EXPECT_EQ(upload.back(), "ET");
    EXPECT_EQ(run.status().statusText(), "Treatment received.");
    EXPECT_TRUE(screen.controls.enabled(kEnableButton));

    std::vector<std::string> statuses;
    int bestClock = 0;
    // The subscription captures locals by reference. The destructor unsubscribes before they go
    // out of scope, whichever way the test leaves.
    struct Watch {
        TreatmentStatus& status;
        int token;
        ~Watch() { status.unsubscribe(token); }
    } watch{run.status(), run.status().subscribe([&](TreatmentStatus::Change change) {
                if (change == TreatmentStatus::Change::Status) statuses.push_back(run.status().statusText());
                if (change == TreatmentStatus::Change::Clock)
                    bestClock = std::max(bestClock, static_cast<int>(run.status().elapsedSeconds()));
            })};
    std::string headMessage;
    // Enable returns with the state already Enabled, because the "ST" reply is handled before the
    // call returns.
    run.onEnablePressed();
    EXPECT_EQ(run.status().state(), McuState::Enabled); // the "ST" reply to "EN"
    EXPECT_TRUE(link.readerRunning());
    EXPECT_FALSE(screen.controls.enabled(kCmdExit));

    ASSERT_TRUE(runUntil(
        [&] {
            // Keeps the first head message shown, which is the prompt before step 2 changes head.
            if (view.headStatusShown && headMessage.empty()) headMessage = view.headMessage;
            return run.status().state() == McuState::Stopped;
        },
        15s));
    EXPECT_EQ(headMessage,
              "Step 2 uses head QX-I 80 - Infrared Laser\n\nPress button on head to start/resume.");
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Treatment running."), statuses.end());
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Treatment paused."), statuses.end());
    EXPECT_EQ(run.status().statusText(), "Treatment stopped/completed.");
    // The steps last 3+2+2 = 7 seconds, so the clock must reach at least 7.
    EXPECT_GE(bestClock, 7);
    EXPECT_FALSE(link.readerRunning());

    // The application record pair with the elapsed time and the energy density.
    ASSERT_EQ(patients.historyRecordCount(), before + 2);
    const HistoryRecord first = patients.historyRecordAt(before);
    const HistoryRecord second = patients.historyRecordAt(before + 1);
    EXPECT_EQ(first.recordType, ApplicationRecord);
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.count, 6);
    EXPECT_EQ(second.recordType, ApplicationRecord);
    EXPECT_EQ(second.section, 1);
    // The second application record holds the elapsed seconds and a payload equal to the energy
    // density computed from them.
    EXPECT_EQ(second.value, run.status().elapsedSeconds());
    EXPECT_GE(second.value, 7);
    EXPECT_EQ(payloadNumber(second.payload),
              appliedEnergyDensity(heads, patients.prescriptions().currentPrescription(), second.value));
    EXPECT_GT(payloadNumber(second.payload), 0u);
    EXPECT_EQ(comments.titles.back(), "Treatment Application Completed");

    // Idle again.
    EXPECT_TRUE(screen.controls.enabled(kEnableButton));
    EXPECT_FALSE(screen.controls.enabled(kPauseButton));
    EXPECT_FALSE(screen.controls.enabled(kEndTreatmentButton));
    EXPECT_TRUE(screen.controls.enabled(kCmdExit));
    EXPECT_TRUE(screen.controls.enabled(198));
    // After a run ends, the current step goes back to 1.
    EXPECT_EQ(run.status().currentStep(), 1);
}

TEST_F(EndToEnd, VanishedDeviceIsNoticedAndNothingLoggedIsLost) {
    if (runningUnderWine()) GTEST_SKIP() << "Wine sees no hang-up when the device behind a port goes away";
    link.selectPort();
    ASSERT_TRUE(link.portOpen());
    connectTreatmentRun(run, exit, patients);
    run.greetMcu();
    PatientIndexEntry patient;
    patient.setName("Bo Example");
    patient.setCode("P2");
    patients.currentPatient() = patient;
    patients.openPatient("P2");
    Prescription& p = patients.prescriptions().currentPrescription();
    p.treatmentName = "Knee - Pain - Acute";
    p.recommendedCount = 6;
    p.stepCount = 1;
    p.defined = 1;
    p.steps = {step("QX-R40", 60, 400)};
    logPrescription(patients, true);
    // The history is read before Enable, so the comparison at the end shows the lost link logged
    // nothing.
    const std::string history = test::readFile(dir.file("patients/P2.hst"));
    activateSlotPrescription(patients, "P2");
    run.onEnablePressed();
    ASSERT_EQ(run.status().state(), McuState::Enabled);

    const auto vanished = std::chrono::steady_clock::now();
    sim.vanish();
    // The loss must be noticed through the link within 2 seconds, not through a reply timeout.
    ASSERT_TRUE(runUntil([this] { return !link.portOpen(); }, 2s));
    ui.runPending();
    EXPECT_LT(std::chrono::steady_clock::now() - vanished, 2s);
    EXPECT_NE(prompter.shown().back().text.find("locked or absent"), std::string::npos);
    for (int id : {kEnableButton, kPauseButton, kEndTreatmentButton})
        EXPECT_FALSE(screen.controls.enabled(id)) << id;
    EXPECT_TRUE(screen.controls.enabled(kCmdExit));
    EXPECT_FALSE(link.readerRunning());
    EXPECT_EQ(test::readFile(dir.file("patients/P2.hst")), history);
}

} // namespace

namespace {

// After Enable, the simulator sends a temperature report, a head-cable report and a lock report.
// Answering No to the temperature question lets the run carry on to the lock.
TEST_F(EndToEnd, ReportsDuringARunReachTheirHandlers) {
    sim.update([](sim::SimSettings& s) {
        s.reportsAfterEnable = {
            {1, "ER4:LASER TEMPERATURE HIGH#T=61>"}, {2, "ER0:SUSPECT HEAD CABLE>"}, {3, "SL>"}};
    });
    link.selectPort();
    ASSERT_TRUE(link.portOpen());
    connectTreatmentRun(run, exit, patients);
    run.greetMcu();
    Prescription& p = patients.prescriptions().currentPrescription();
    p.treatmentName = "Knee - Pain - Acute";
    p.stepCount = 1;
    p.defined = 1;
    p.steps = {step("QX-R40", 60, 400)};
    run.selectPrescription();
    prompter.answer(MessageAnswer::No);
    run.onEnablePressed();
    // The view's last call becomes "lock" only after all three reports have been handled.
    ASSERT_TRUE(runUntil([&] { return !view.calls.empty() && view.calls.back() == "lock"; }, 5s));

    ASSERT_GE(prompter.count(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "LASER TEMPERATURE HIGH");
    EXPECT_EQ(prompter.shown()[0].buttons, MessageButtons::YesNo);
    EXPECT_TRUE(view.hardwareErrorShown);
    EXPECT_EQ(view.hardwareText, "SUSPECT HEAD CABLE");
    const auto frames = sim.frames();
    const auto ef1 = std::find(frames.begin(), frames.end(), "EF1");
    const auto ef0 = std::find(frames.begin(), frames.end(), "EF0");
    ASSERT_NE(ef1, frames.end());
    ASSERT_NE(ef0, frames.end());
    // "EF1" must come before "EF0" in the frames sent to the unit.
    EXPECT_LT(ef1, ef0);
    EXPECT_EQ(*(ef1 - 1), "");                          // probed first
    EXPECT_EQ(run.status().state(), McuState::Enabled); // the lock changes no state
    run.onEndTreatmentPressed();
    EXPECT_EQ(run.status().state(), McuState::Stopped);
}

} // namespace
