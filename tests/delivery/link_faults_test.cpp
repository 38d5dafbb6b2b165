/*
 * Runs one whole treatment against a simulated MCU over the real serial link, once for each row of
 * a fault table. Each row makes the unit misbehave at start-up, from Enable, at Pause or at End
 * Treatment: late replies, replies sent a byte at a time, replaced replies, or reports racing or
 * glued to replies. WatchedLink sits between TreatmentRun and SerialMcuLink and records every
 * command with the reply it got, and every code handed to a handler. The test checks that the run
 * reaches each expected state and is logged exactly once, and that every reply starts with its
 * command's code or with the row's allowed alternative.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

#include "counting_run_host.h"
#include "delivery/run_control.h"
#include "delivery/treatment_run.h"
#include "mcu/serial_link.h"
#include "mcu_simulator.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "prescription/treatment_records.h"
#include "recording_view.h"
#include "shell/app_ini.h"
#include "shell/main_screen.h"
#include "support/queued_ui_thread.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace kelvora;
using namespace std::chrono_literals;

namespace {

// The serial link as delivery uses it, remembering which reply each command was given.
class WatchedLink : public McuLink {
public:
    explicit WatchedLink(SerialMcuLink& link) : link_(link) {}
    // Passes the command straight to the serial link and then records it with its reply, in call
    // order; an empty reply is recorded too, and the final check skips it.
    std::string writeRead(const std::string& command) override {
        const std::string reply = link_.writeRead(command);
        exchanges.emplace_back(command, reply);
        return reply;
    }
    void writeRts() override { link_.writeRts(); }
    const std::string& lastReply() const override { return link_.lastReply(); }
    bool portOpen() const override { return link_.portOpen(); }
    unsigned versionMajor() const override { return link_.versionMajor(); }
    unsigned versionMinor() const override { return link_.versionMinor(); }
    bool biColourAllowed() const override { return link_.biColourAllowed(); }
    bool registerReplyHandler(const std::string& code, ReplyHandler handler) override {
        // Wraps the handler so every dispatch of the code is counted, even when the given handler
        // is null; the lambda captures this, so the count lands in this WatchedLink.
        return link_.registerReplyHandler(code, [this, code, handler](int id, const std::string& argument) {
            dispatched.push_back(code);
            if (handler) handler(id, argument);
        });
    }
    // Counts dispatches over the whole test, greeting included, which is why StopAfterResend
    // expects two for "SP".
    int dispatchCount(const std::string& code) const {
        return static_cast<int>(std::count(dispatched.begin(), dispatched.end(), code));
    }
    void startReader() override { link_.startReader(); }
    void stopReader() override { link_.stopReader(); }
    bool readerRunning() const override { return link_.readerRunning(); }

    std::vector<std::pair<std::string, std::string>> exchanges;
    std::vector<std::string> dispatched; // the code of every reply and report handled

private:
    SerialMcuLink& link_;
};

using Fault = std::function<void(sim::SimSettings&)>;

// What a real unit does that a well-behaved one does not, and when.
struct LinkFaultCase {
    const char* name;
    Fault atStartUp = {};        // in force for the greeting only
    Fault atEnable = {};         // in force from Enable on
    Fault atPause = {};          // when set, Pause is pressed during the run with this in force
    Fault atEnd = {};            // in force when End Treatment is pressed
    const char* otherReply = ""; // a code allowed in place of the command's own
    // The state the run must settle in after Pause; a row whose unit sends "ST01" glued after the
    // PA reply expects Enabled instead.
    McuState afterPause = McuState::Paused;
    bool suspectHead = false; // the suspect-head report is answered with "EF0"
    bool shortWindow = false; // replies are waited for 1.5 s, so a late one comes after a re-send
    bool versionKnown = true; // the firmware version (3.44) was read at start-up
    std::vector<std::pair<const char*, int>> dispatches = {}; // how often a code was handled in all
    std::vector<const char*> sentAlso = {};                   // commands that must have been sent
};

// A reply normally starts with the first two letters of its command, e.g. "EF2" expects "EF";
// Enable is the exception and is answered with "ST".
std::string expectedCode(const std::string& command) {
    return command == "EN" ? "ST" : command.substr(0, 2);
}

class LinkFaults : public ::testing::TestWithParam<LinkFaultCase> {
protected:
    void SetUp() override {
        screen.setStartupInProgress(false);
        heads.parseHeadCatalogue(test::readFile(std::string(KELVORA_CONTENT_DIR) + "/headinfo.kvd"));
        sim.update([](sim::SimSettings& s) {
            s.speed = 1; // the head's button resumes a pause only after five seconds
            s.pacing = false;
        });
        ASSERT_TRUE(sim.start());
        // Points the COM1 device in the ini at the simulator, so that selectPort opens it as a
        // real port.
        writeIniString(ini::Com1Device.section, ini::Com1Device.key, sim.devicePath());
        writeIni(ini::Port, "COM1");
        // Bi-colour starts enabled, so the test can check that the greeting with a 3.44 unit
        // leaves it at 1.
        writeIni(ini::BiColourEnabled, 1);
    }
    void TearDown() override {
        // Stops the reader before running the queue, so nothing more is posted while the pending
        // UI work drains and the members are destroyed.
        link.stopReader();
        ui.runPending();
    }

    // Checks done before each wait, so a condition that is already true passes at once; otherwise
    // it runs queued UI work in waits of 20 and returns false only once the limit has passed with
    // done still false.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ui.waitAndRun(20);
        }
        return true;
    }

    test::TempWorkDir dir;
    test::ScriptedPrompter prompter;
    test::QueuedUiThread ui;
    test::RecordingView view;
    sim::McuSimulator sim;
    SerialMcuLink link;
    // Declared after link because it is built on it; every handler the run registers goes through
    // this wrapper.
    WatchedLink watched{link};
    int logged = 0;
    Heads heads;
    PatientSession patients{heads};
    test::CountingRunHost host{patients, logged};
    MainScreen screen;
    // Empty until the test body has opened the port, because the run is built on the watched link.
    std::optional<TreatmentRun> run;
};

// One 60-second step at full power on the named head, enough that the run is still going when
// Pause and End Treatment are pressed.
TreatmentStep minuteOf(const std::string& head) {
    TreatmentStep s;
    s.headName = head;
    s.durationSeconds = 60;
    s.percentPower = 100;
    s.averagePower = 400;
    s.userSet = 1;
    return s;
}

TEST_P(LinkFaults, EveryReplyAndReportReachesItsOwnerAndTheRunEndsOnce) {
    const LinkFaultCase& c = GetParam();
    // A 1500 ms reply window makes a reply delayed by kAfterResendMs arrive after the link has
    // re-sent the command.
    if (c.shortWindow) link.setTiming({1500, 6000, 1000});
    // Applied before the port is selected, so the fault covers the whole greeting; it is cleared
    // once the greeting is done.
    if (c.atStartUp) sim.update(c.atStartUp);
    link.selectPort();
    ASSERT_TRUE(link.portOpen());
    // Null handlers, so WatchedLink counts the VE and LH replies that the dispatches column
    // checks.
    for (const char* code : {"VE", "LH"}) watched.registerReplyHandler(code, nullptr);
    run.emplace(watched, heads, host, screen, patients.prescriptions());
    run->setView(&view);
    run->greetMcu();
    ui.runPending();
    EXPECT_EQ(run->status().state(), McuState::Stopped);
    EXPECT_EQ(readIni(ini::BiColourEnabled), 1); // the 3.44 unit may run bi-colour arrays
    EXPECT_TRUE(link.biColourAllowed());
    if (c.versionKnown) {
        // The version is encoded as major times 100 plus minor, so 3.44 gives 344; this is skipped
        // for the locked unit, whose VE is answered with "SL".
        EXPECT_EQ(link.versionMajor() * 100 + link.versionMinor(), 344u);
    }
    for (const auto& m : prompter.shown()) EXPECT_EQ(m.text.find("bi-colour"), std::string::npos);
    // Start-up faults end here, so the prescription is uploaded over a clean link.
    sim.update([](sim::SimSettings& s) { s.faults = {}; });

    Prescription& p = patients.prescriptions().currentPrescription();
    p = {};
    p.treatmentName = "Knee - Pain - Acute";
    p.stepCount = 1;
    p.recommendedCount = 6;
    p.defined = 1;
    p.steps = {minuteOf("QX-R40")};
    run->selectPrescription();
    ASSERT_TRUE(screen.controls.enabled(kEnableButton));
    // Stays in force from Enable on, alongside any fault added at Pause or End, until the faults
    // are cleared after the run stops.
    if (c.atEnable) sim.update(c.atEnable);
    run->onEnablePressed();
    ASSERT_TRUE(runUntil([this] { return run->status().state() == McuState::Enabled; }, 5s));
    if (c.atPause) {
        sim.update(c.atPause);
        run->onPausePressed();
        ASSERT_TRUE(runUntil([&] { return run->status().state() == c.afterPause; }, 5s));
        // Runs the queue again and rechecks, so a report still queued cannot move the state once
        // it has been reached.
        ui.runPending();
        EXPECT_EQ(run->status().state(), c.afterPause);
    }
    if (c.suspectHead) {
        // The suspect-head report must be answered with "EF0" and written to the error file,
        // whether it came at start-up or during the run.
        ASSERT_TRUE(runUntil(
            [&] {
                const auto f = sim.frames();
                return std::find(f.begin(), f.end(), "EF0") != f.end();
            },
            5s));
        EXPECT_NE(test::readFile(dir.file("KelvoraError.txt")).find("SUSPECT HEAD"), std::string::npos);
    }
    EXPECT_NE(run->status().state(), McuState::Stopped); // nothing stopped the run but End Treatment
    EXPECT_EQ(logged, 0);

    if (c.atEnd) sim.update(c.atEnd);
    // Clears the simulator's log, so that frames holds only what End Treatment caused.
    sim.clearLog();
    run->onEndTreatmentPressed();
    ASSERT_TRUE(runUntil([this] { return run->status().state() == McuState::Stopped; }, 5s));
    ui.runPending();
    const auto frames = sim.frames();
    EXPECT_NE(std::find(frames.begin(), frames.end(), "SP"), frames.end()); // End Treatment reached the MCU
    EXPECT_EQ(logged, 1);

    // Whatever the unit still had on its way arrives before it answers a last probe; none of it
    // may bring the run back or log it again.
    sim.update([](sim::SimSettings& s) { s.faults = {}; });
    // Long timing, so the probe waits long enough for anything still in flight to arrive first.
    link.setTiming({8000, 14000, 1000});
    link.writeRts();
    ui.runPending();
    EXPECT_EQ(run->status().state(), McuState::Stopped);
    // A second End Treatment while stopped must not log the application again.
    run->onEndTreatmentPressed();
    ui.runPending();
    EXPECT_EQ(logged, 1);
    // Dispatch counts cover the whole test, so a reply that arrives after a re-send must still be
    // handled only once.
    for (const auto& [code, count] : c.dispatches) EXPECT_EQ(watched.dispatchCount(code), count) << code;
    for (const char* command : c.sentAlso)
        EXPECT_TRUE(std::any_of(watched.exchanges.begin(), watched.exchanges.end(), [&](const auto& e) {
            return e.first == command;
        })) << command;

    // Strips a leading '>' and requires the command's own code or the row's alternative, e.g.
    // command "PA" with reply ">PA01" gives body "PA01", which is its own; when a row gives no
    // alternative, only the own code passes, and empty replies are skipped.
    for (const auto& [command, reply] : watched.exchanges) {
        if (reply.empty()) continue;
        const std::string body = reply.front() == '>' ? reply.substr(1) : reply;
        const bool own = body.rfind(expectedCode(command), 0) == 0;
        const bool other = *c.otherReply && body.rfind(c.otherReply, 0) == 0;
        EXPECT_TRUE(own || other) << command << " <- " << reply;
    }
}

// Delays the reply to the given command code by ms.
Fault late(int ms, const char* code) {
    return [=](sim::SimSettings& s) {
        s.faults.replyDelayMs = ms;
        s.faults.replyDelayCode = code;
    };
}
// Sends each reply one byte at a time, ms apart.
Fault trickle(int ms) {
    return [=](sim::SimSettings& s) {
        s.faults.splitPieceSize = 1;
        s.faults.splitDelayMs = ms;
    };
}
// Replaces the unit's reply to the given code with text.
Fault answer(const char* code, const char* text) {
    return [=](sim::SimSettings& s) { s.faults.replyFor[code] = text; };
}
// Has the unit send report when the given command arrives, so the report races that command's
// reply.
Fault racing(const char* code, const char* report) {
    return [=](sim::SimSettings& s) {
        s.faults.reportAtCode = code;
        s.faults.reportAt = report;
    };
}
// Later than the short reply window, earlier than twice that: the answer follows the re-send.
constexpr int kAfterResendMs = 2250;

// Each row sets only what differs from a well-behaved unit; an unset fault means none at that
// point.
const LinkFaultCase kCases[] = {
    {.name = "LateReplyAtStartUp1200ms", .atStartUp = late(1200, "RM")},
    {.name = "LateReplyAtStartUp3000ms", .atStartUp = late(3000, "VE")},
    {.name = "LateReplyInRun1200ms", .atEnable = late(1200, "EN")},
    {.name = "LateReplyInRun3000ms", .atPause = late(3000, "PA")},
    {.name = "LateReplyToEndTreatment", .atEnd = late(1200, "SP")},
    {.name = "TrickleAtStartUp60ms", .atStartUp = trickle(60)},
    {.name = "TrickleAtStartUp120ms", .atStartUp = trickle(120)},
    {.name = "LockedUnitAnswersVersion",
     .atStartUp = answer("VE", "SL"),
     .otherReply = "SL",
     .versionKnown = false},
    {.name = "SuspectInsideErrorReportAtStartUp",
     .atStartUp = answer("QU", sim::kSuspectHeadReport),
     .otherReply = "ER",
     .suspectHead = true},
    {.name = "SuspectInsideErrorReportInRun",
     .atPause = answer("PA", "PA01 0ER4:SUSPECT HEAD"),
     .suspectHead = true},
    {.name = "ProbeMeetsStopReport", .atEnd = [](sim::SimSettings& s) { s.faults.reportBeforeProbe = "SP"; }},
    {.name = "ReplyFollowedByReport",
     .atPause =
         [](sim::SimSettings& s) {
             s.faults.gluedReport = "ST01";
             s.faults.gluedAfterCode = "PA";
         },
     .afterPause = McuState::Enabled},
    {.name = "ReportRacesCommand",
     .atPause =
         [](sim::SimSettings& s) {
             s.faults.reportAtCode = "PA";
             s.faults.reportAt = "ST01";
         }},
    {.name = "LockReportRacesVersion", .atStartUp = racing("VE", "SL"), .dispatches = {{"VE", 1}, {"SL", 1}}},
    {.name = "ErrorReportRacesHeadList",
     .atStartUp = racing("LH", "ER0:LAMP FAULT"),
     .dispatches = {{"LH", 1}, {"ER", 1}},
     .sentAlso = {"EF2"}},
    {.name = "VersionAfterResend",
     .atStartUp = late(kAfterResendMs, "VE"),
     .shortWindow = true,
     .dispatches = {{"VE", 1}, {"LH", 1}}},
    {.name = "HeadListAfterResend",
     .atStartUp = late(kAfterResendMs, "LH"),
     .shortWindow = true,
     .dispatches = {{"VE", 1}, {"LH", 1}}},
    {.name = "StopAfterResend",
     .atEnd = late(kAfterResendMs, "SP"),
     .shortWindow = true,
     .dispatches = {{"SP", 2}}}, // the greeting's and End Treatment's
    {.name = "PauseAfterResend",
     .atPause = late(kAfterResendMs, "PA"),
     .shortWindow = true,
     .dispatches = {{"PA", 1}}},
    {.name = "TrickleInRun250ms", .atEnable = trickle(250), .atPause = trickle(250), .atEnd = trickle(250)},
};

// Each row's name becomes its test name, so names must be unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Table, LinkFaults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LinkFaultCase>& info) { return info.param.name; });

} // namespace
