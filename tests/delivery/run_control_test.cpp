/*
 * Unit tests for TreatmentRun's run control on DeliveryFixture's recording link, with reports
 * injected by calling OnMcuStatus directly. They cover buttons following the reported state, an
 * application logged once per Enable, the frames sent on Enable, End and exit, pause-report
 * parsing, clock reports, and hardware-error prompts with their EF answers. They also check that
 * the run's reply handlers are registered only while it lives. link.onCommand answers each "SP"
 * with a stop report, as the unit would.
 */
#include <gtest/gtest.h>

#include <set>

#include "delivery/mcu_reports.h"
#include "delivery/run_control.h"
#include "delivery/treatment_upload.h"
#include "delivery_fixture.h"
#include "shell/control_states.h"
#include "shell/error_log.h"
#include "support/temp_dir.h"

using namespace kelvora;
using Frames = std::vector<std::string>;

namespace {

class RunControl : public test::DeliveryFixture {
protected:
    void SetUp() override {
        DeliveryFixture::SetUp();
        usePrescription("A - B - C", {step("QX-R40", 60), step("QX-I80", 60)});
        // The MCU answers a stop request with its "SP" report.
        link.onCommand = [this](const std::string& command) {
            // Answered before writeRead returns, so End Treatment sees the stop within its own
            // call and the state is Stopped as soon as it returns.
            if (command == "SP") run.OnMcuStatus(kReportStopped, "");
        };
    }
    bool enabled(int id) const { return screen.controls.enabled(id); }
    void start() {
        // Leaves the INVALID state the way the greeting's "SP" would, then clears frames and the
        // log count, so each test sees only its own traffic.
        run.OnMcuStatus(kReportStopped, ""); // the greeting's "SP"
        link.frames.clear();
        logged = 0;
    }
};

TEST_F(RunControl, ButtonsFollowTheReportedState) {
    EXPECT_FALSE(enabled(kEnableButton)); // INVALID
    start();
    EXPECT_TRUE(enabled(kEnableButton));
    EXPECT_FALSE(enabled(kPauseButton));
    EXPECT_FALSE(enabled(kEndTreatmentButton));

    run.onEnablePressed();
    // Not sent yet: the prescription goes first, then the enable commands.
    const Frames tail(link.frames.end() - 4, link.frames.end());
    EXPECT_EQ(tail, (Frames{"ET", "", "EN", "ET"}));
    EXPECT_EQ(link.frames[1], "NA00 00 A~B~C");
    EXPECT_TRUE(link.reader);
    EXPECT_FALSE(enabled(kEnableButton));

    run.OnMcuStatus(kReportRunning, "02");
    EXPECT_EQ(run.status().state(), McuState::Enabled);
    EXPECT_EQ(run.status().currentStep(), 2);
    EXPECT_EQ(run.status().statusText(), "Treatment running.");
    EXPECT_EQ(run.status().statusColour(), StatusColour::Running);
    EXPECT_FALSE(enabled(kEnableButton));
    EXPECT_TRUE(enabled(kPauseButton));
    EXPECT_TRUE(enabled(kEndTreatmentButton));
    for (int id : {198, 177, 178, 195, 161, 160}) EXPECT_FALSE(enabled(id)) << id;

    // "02 1" reports step 2 paused with the head required, so the head dialog names step 2's head.
    run.OnMcuStatus(kReportPaused, "02 1");
    EXPECT_EQ(run.status().state(), McuState::Paused);
    EXPECT_FALSE(enabled(kPauseButton));
    EXPECT_TRUE(enabled(kEndTreatmentButton));
    EXPECT_EQ(run.status().statusText(), "Treatment paused.");
    EXPECT_EQ(run.status().statusColour(), StatusColour::Window);
    EXPECT_TRUE(view.headStatusShown);
    EXPECT_EQ(view.headMessage,
              "Step 2 uses head QX-I 80 - Infrared Laser\n\nPress button on head to start/resume.");
    EXPECT_TRUE(view.headMustBePlugged);

    // After the stop the step goes back to 1, whatever the clock held.
    run.status().setClock(1, 5);
    link.frames.clear();
    run.onEndTreatmentPressed();
    // A probe first, then the stop, then "LO" and "ET", all sent within End Treatment.
    EXPECT_EQ(link.frames, (Frames{"", "SP", "LO", "ET"}));
    EXPECT_EQ(run.status().state(), McuState::Stopped);
    EXPECT_EQ(logged, 1);
    EXPECT_FALSE(link.reader);
    EXPECT_FALSE(view.headStatusShown);
    EXPECT_EQ(run.status().statusText(), "Treatment stopped/completed.");
    EXPECT_EQ(run.status().currentStep(), 1);
    EXPECT_TRUE(enabled(kEnableButton));
    for (int id : {198, 199, 200, 177, 178, 179, 180, 195, 161, 160}) EXPECT_TRUE(enabled(id)) << id;
}

// An application is logged once per Enable: by the stop that ends the run, never by a second
// stop, nor by a stop after a stale report put the panel back to paused.
TEST_F(RunControl, AnApplicationIsLoggedOncePerEnable) {
    // One injected report and the log count expected after it.
    struct Report {
        int id;
        const char* argument;
        int loggedAfter;
    };
    start();
    run.onEnablePressed();
    const Report reports[] = {
        {kReportRunning, "01", 0}, {kReportStopped, "", 1}, // the run ends
        {kReportStopped, "", 1},                            // its second stop
        {kReportPaused, "00", 1},  {kReportStopped, "", 1}, // a stale pause, then a stop
        {kReportRunning, "01", 1}, {kReportStopped, "", 1}, // a report of the unit's own run
    };
    for (const auto& r : reports) {
        run.OnMcuStatus(r.id, r.argument);
        EXPECT_EQ(logged, r.loggedAfter) << r.id << " " << r.argument;
    }
    run.onEnablePressed();
    run.OnMcuStatus(kReportRunning, "01");
    run.onEndTreatmentPressed();
    EXPECT_EQ(logged, 2);
    // A stop before the run began (a report still on its way) does not use up the Enable.
    run.onEnablePressed();
    run.OnMcuStatus(kReportStopped, "");
    EXPECT_EQ(logged, 2);
    run.OnMcuStatus(kReportRunning, "01");
    run.OnMcuStatus(kReportStopped, "");
    EXPECT_EQ(logged, 3);
}

TEST_F(RunControl, PauseAtStepZeroMeansTheApplicationIsComplete) {
    start();
    // Step 00 in a pause report means the prescribed duration is over, and the status and head
    // message change to say so.
    run.OnMcuStatus(kReportPaused, "00");
    EXPECT_EQ(run.status().statusText(), "Treatment paused - application completed.");
    EXPECT_EQ(view.headMessage,
              "Prescribed duration of treatment has completed.\n\nButton on head may be used to "
              "extend application, if desired.");
}

TEST_F(RunControl, ShortPauseReportNeverAsksForTheHead) {
    start();
    // Arguments shorter than three characters never ask for the head; "021", like "02 1", gives
    // step 2 with the head required.
    for (const char* argument : {"1", "02", "2 "}) {
        run.OnMcuStatus(kReportPaused, argument);
        EXPECT_FALSE(view.headMustBePlugged) << argument;
    }
    run.OnMcuStatus(kReportPaused, "021");
    EXPECT_TRUE(view.headMustBePlugged);
    EXPECT_EQ(run.status().currentStep(), 2);
}

TEST_F(RunControl, RunningReportDuringAnUploadLeavesTheStatusLine) {
    start();
    // One pending acknowledgement means an upload is in progress; the running report sets the
    // state but leaves the status text, Pause and End Treatment alone.
    run.status().setPendingAcks(1);
    run.status().setStatusText("Sending treatment parameters...");
    run.OnMcuStatus(kReportRunning, "01");
    EXPECT_EQ(run.status().state(), McuState::Enabled);
    EXPECT_EQ(run.status().statusText(), "Sending treatment parameters...");
    EXPECT_FALSE(enabled(kPauseButton)); // parameters still being sent
    EXPECT_FALSE(enabled(kEndTreatmentButton));
}

TEST_F(RunControl, EndWhileStoppedSendsNothing) {
    start();
    // Nothing was running, so there is no probe and no stop, and nothing is logged.
    run.onEndTreatmentPressed();
    EXPECT_TRUE(link.frames.empty());
    EXPECT_EQ(logged, 0);
}

TEST_F(RunControl, StopReportDuringAnUploadWithoutReaderIsNotLogged) {
    start();
    run.status().setPendingAcks(1);
    run.status().setStatusText("Sending treatment parameters...");
    // With an upload pending and the reader off, a stop sends only "LO" and "ET", logs nothing and
    // keeps the upload text.
    run.OnMcuStatus(kReportStopped, "");
    EXPECT_EQ(logged, 0);
    EXPECT_EQ(run.status().statusText(), "Sending treatment parameters...");
    EXPECT_EQ(link.frames, (Frames{"LO", "ET"}));
}

TEST_F(RunControl, ButtonsOffWithoutAStateAPrescriptionOrALink) {
    start();
    ASSERT_TRUE(enabled(kEnableButton));
    // Enable needs both a defined prescription and an open link; losing either turns it off.
    current().defined = 0;
    run.refreshTreatmentButtons();
    EXPECT_FALSE(enabled(kEnableButton));
    current().defined = 1;
    link.open = false;
    run.refreshTreatmentButtons();
    EXPECT_FALSE(enabled(kEnableButton));
}

TEST_F(RunControl, LostLinkDuringARunFreesTheWindowAndDisablesTheTreatmentButtons) {
    start();
    run.onEnablePressed();
    run.OnMcuStatus(kReportRunning, "01");
    link.open = false;
    // The reader stops but the state stays Enabled, and nothing is logged, because no stop was
    // reported.
    run.onMcuLinkLost();
    EXPECT_FALSE(link.reader);
    EXPECT_EQ(run.status().state(), McuState::Enabled);
    for (int id : {209, 210, 211, 161}) EXPECT_FALSE(enabled(id)) << id;
    for (int id : {160, 177, 195, 198}) EXPECT_TRUE(enabled(id)) << id;
    EXPECT_EQ(logged, 0);
}

TEST_F(RunControl, ExitEndsARunningTreatment) {
    start();
    run.onEnablePressed();
    run.OnMcuStatus(kReportRunning, "01");
    link.frames.clear();
    // Exit uses the same sequence as End Treatment: probe, "SP", "LO", "ET".
    run.stopTreatmentForExit();
    EXPECT_EQ(link.frames, (Frames{"", "SP", "LO", "ET"}));
    EXPECT_FALSE(link.reader);
    EXPECT_EQ(run.status().state(), McuState::Stopped);
}

TEST_F(RunControl, BiColourPrescriptionRefusedOnAnOldMcu) {
    start();
    link.biColour = false;
    // Without this the heads would not see the link's biColour flag.
    heads.mcuAccess().link = &link; // the program's heads ask the run's unit
    usePrescription("A - B - C", {step("QX-I80", 60), step("QX-B50R", 60)});
    link.frames.clear();
    // The bi-colour head is refused before anything is sent, the prescription is marked undefined,
    // and one prompt appears that is not owned by the main window.
    run.selectPrescription();
    EXPECT_EQ(current().defined, 0u);
    EXPECT_TRUE(link.frames.empty());
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.shown()[0].caption, "Compatible MCU required.");
    EXPECT_FALSE(prompter.shown()[0].ownedByMainWindow);
    EXPECT_FALSE(enabled(kEnableButton));

    link.biColour = true;
    // Once the link allows bi-colour, a QX-B50R prescription uploads and ends with "ET".
    usePrescription("A - B - C", {step("QX-B50R", 60)});
    run.selectPrescription();
    EXPECT_EQ(link.frames.back(), "ET");
    EXPECT_TRUE(enabled(kEnableButton));
}

TEST_F(RunControl, ClockReports) {
    // The last two digits are seconds and the rest are minutes, with a space optional: "10203"
    // gives 102 min 3 s; empty or non-digit text gives 0:00.
    const std::pair<const char*, std::pair<int, int>> cases[] = {
        {"00 03", {0, 3}},   {"12 59", {12, 59}}, {"0003", {0, 3}},
        {"10203", {102, 3}}, {"", {0, 0}},        {"x", {0, 0}},
    };
    for (const auto& [text, expected] : cases) {
        const ClockReport r = parseClockReport(text);
        EXPECT_EQ(std::make_pair(r.minutes, r.seconds), expected) << text;
    }
    run.onClockReport("01 05");
    // The clock value packs minutes into the high 16 bits: 1 << 16 | 5 = 65541, while the elapsed
    // time is 1 × 60 + 5 = 65 s.
    EXPECT_EQ(run.status().clockValue(), (1u << 16) | 5u);
    EXPECT_EQ(run.status().elapsedSeconds(), 65u);
}

TEST_F(RunControl, HardwareErrorAnsweredByTheUser) {
    prompter.answer(MessageAnswer::No);
    // The digit before ':' picks the buttons, the text up to '#' is shown, and the whole report
    // goes to the error file; the answer No is sent as "EF1" after a probe.
    run.onHardwareErrorReport("4:LASER TEMPERATURE HIGH#detail");
    ASSERT_EQ(prompter.count(), 1u);
    const Message m = prompter.shown()[0];
    EXPECT_EQ(m.text, "LASER TEMPERATURE HIGH");
    EXPECT_EQ(m.caption, "Kelvora\xAE Hardware Error Message");
    EXPECT_EQ(m.buttons, MessageButtons::YesNo);
    EXPECT_EQ(m.icon, MessageIcon::Error);
    EXPECT_EQ(link.frames, (Frames{"", "EF1"}));
    EXPECT_NE(test::readFile(dir.file("KelvoraError.txt")).find("4:LASER TEMPERATURE HIGH#detail"),
              std::string::npos);
}

TEST_F(RunControl, HardwareErrorButtonsAndAnswers) {
    // Each row gives the report's digit, the expected buttons, the user's answer and the EF frame
    // sent for it; digit 9 falls back to Ok, like 0.
    const std::tuple<char, MessageButtons, MessageAnswer, const char*> cases[] = {
        {'0', MessageButtons::Ok, MessageAnswer::Ok, "EF2"},
        {'1', MessageButtons::OkCancel, MessageAnswer::Cancel, "EF3"},
        {'2', MessageButtons::AbortRetryIgnore, MessageAnswer::Ignore, "EF6"},
        {'3', MessageButtons::YesNoCancel, MessageAnswer::Yes, "EF0"},
        {'5', MessageButtons::RetryCancel, MessageAnswer::Retry, "EF5"},
        {'6', MessageButtons::CancelTryContinue, MessageAnswer::Continue, "EF7"},
        {'9', MessageButtons::Ok, MessageAnswer::Ok, "EF2"},
    };
    for (const auto& [digit, buttons, answer, ef] : cases) {
        prompter.clear();
        link.frames.clear();
        prompter.answer(answer);
        run.onHardwareErrorReport(std::string(1, digit) + ":FAULT");
        ASSERT_EQ(prompter.count(), 1u);
        EXPECT_EQ(prompter.shown()[0].buttons, buttons) << digit;
        EXPECT_EQ(link.frames.back(), ef) << digit;
    }
}

TEST_F(RunControl, HeadWarningsGoToTheHardwareDialog) {
    // Class-0 head warnings skip the prompt: they show in the hardware dialog, text cut at '#',
    // and are answered with "EF0".
    for (const char* report : {"0:SUSPECT HEAD CABLE#x", "0:WARNING: HEAD MAY NOT BE SECURE NOW"}) {
        link.frames.clear();
        view.hardwareErrorShown = false;
        run.onHardwareErrorReport(report);
        EXPECT_EQ(prompter.count(), 0u);
        EXPECT_TRUE(view.hardwareErrorShown);
        EXPECT_EQ(link.frames, (Frames{"", "EF0"}));
    }
    EXPECT_EQ(view.hardwareText, "WARNING: HEAD MAY NOT BE SECURE NOW");
    // A report of just "0" has no text and falls through to a prompt with an empty message.
    run.onHardwareErrorReport("0");
    EXPECT_EQ(prompter.count(), 1u); // too short for a text: an empty message, no crash
}

TEST_F(RunControl, LockReportShowsTheLockMessageWithoutChangingTheState) {
    start();
    // The lock report only shows the lock message; the state stays Stopped.
    run.onLockReport();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"lock"}));
    EXPECT_EQ(run.status().state(), McuState::Stopped);
}

// The link's table keeps a run's handlers only while the run lives: a report that arrives after
// it went must not reach it.
class HandlerWatch : public test::RecordingLink {
public:
    // Tracks which codes have a live handler: registering one adds the code and registering null
    // removes it, so held is empty once the run has dropped all of its handlers.
    bool registerReplyHandler(const std::string& code, ReplyHandler handler) override {
        if (handler)
            held.insert(code);
        else
            held.erase(code);
        return RecordingLink::registerReplyHandler(code, std::move(handler));
    }
    std::set<std::string> held;
};

TEST(TreatmentRunOnItsLink, HandlesTheReportsWhileItLives) {
    HandlerWatch link;
    int logged = 0;
    Heads heads;
    PatientSession patients{heads};
    test::CountingRunHost host{patients, logged};
    MainScreen screen;
    {
        TreatmentRun run(link, heads, host, screen, patients.prescriptions());
        // Constructing the run registers exactly these six report codes.
        EXPECT_EQ(link.held, (std::set<std::string>{"ER", "PA", "SL", "SP", "ST", "TM"}));
        link.answer("TM01 05>");
        EXPECT_EQ(run.status().elapsedSeconds(), 65u);
        link.answer("SP>");
        EXPECT_EQ(run.status().state(), McuState::Stopped);
    }
    EXPECT_TRUE(link.held.empty());
    link.frames.clear();
    // With the run gone and its handlers dropped, a late stop report sends nothing.
    link.answer("SP>");
    EXPECT_TRUE(link.frames.empty());
}

} // namespace
