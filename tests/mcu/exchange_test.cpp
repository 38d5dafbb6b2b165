/*
 * Drives the link to the MCU against a simulated unit and checks what went over the line, which
 * reply each command took, and which messages reached the recorded handlers. The LinkTest fixture
 * supplies the simulator, the link, the scripted prompter and record(code). After record(code),
 * each message with that code lands in dispatched as code|argument. Tests switch on faults through
 * sim.update before a command: rejections, bare prompts, silence, delays, split or glued replies
 * and unsolicited reports. They then check re-sends, when the link gives up and closes the port,
 * the messages and log lines that follow, and the bi-colour decision taken from the firmware
 * version.
 */
#include <chrono>
#include <thread>

#include "link_fixture.h"
#include "platform/wine_host.h"
#include "shell/app_ini.h"
#include "shell/string_table.h"

namespace kelvora::test {
namespace {

using Exchange = LinkTest;
using Clock = std::chrono::steady_clock;

// Elapsed steady-clock time, in seconds as a double.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The command goes out followed by a carriage return. lastReply keeps the reply's code and closing
// >, while the handler gets only the text between them.
TEST_F(Exchange, ReplyIsDispatchedByItsCode) {
    openLink();
    record("QS");
    link->writeRead("QS");
    EXPECT_EQ(link->lastReply(), "QS20 200>");
    EXPECT_EQ(dispatched, std::vector<std::string>{"QS|20 200"});
    EXPECT_EQ(sim.received(), "QS\r");
}

TEST_F(Exchange, UnregisteredCodesAreIgnored) {
    openLink();
    // The two adjacent literals form the one command HIQX-R40. HI was never recorded, so the reply
    // is read but nothing is dispatched and no message shows.
    link->writeRead("HI"
                    "QX-R40");
    EXPECT_EQ(link->lastReply(), "HIQX-R40 2.10>");
    EXPECT_EQ(prompter.count(), 0u);
}

TEST_F(Exchange, EndOfTransmissionIsNeverReadBack) {
    openLink();
    sim.send("QS01 02>"); // would be taken for a reply if ET read one
    record("QS");
    // ET is written and not read, so the queued text stays unread and lastReply is empty.
    link->writeRead("ET");
    EXPECT_EQ(link->lastReply(), "");
    EXPECT_TRUE(dispatched.empty());
    EXPECT_EQ(sim.received(), "ET\r");
}

TEST_F(Exchange, ClosedPortIsANoOp) {
    // There is no openLink call here: with the port closed, neither a command nor a probe puts a
    // byte on the line, and bi-colour stays allowed.
    link->writeRead("RM");
    link->writeRts();
    EXPECT_EQ(sim.received(), "");
    EXPECT_TRUE(link->biColourAllowed());
}

// One rejection case: the command, whether the rejection echoes it, how many frames the unit
// should see, and whether the error report reaches its handler.
struct RejectionCase {
    const char* command;
    bool echo;
    int framesSent;
    bool errorDispatched;
};

TEST_F(Exchange, RejectionsAreResentUnlessTheyEchoTheCommand) {
    const RejectionCase cases[] = {
        {"RM", true, 1, true},   // the echo makes it the MCU's answer to this command
        {"RM", false, 2, false}, // a rejection of something else: ask again
        {"VE", true, 2, false},  // "RECEIVED" holds "VE": never taken as an echo
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.echo ? " echo" : ""));
        // Each round arms a single rejection and renews the link afterwards, so no round sees the
        // previous one's state.
        openLink();
        dispatched.clear();
        record("ER");
        sim.update([&](sim::SimSettings& s) {
            s.faults.rejectCount = 1;
            s.faults.rejectEcho = c.echo;
        });
        link->writeRead(c.command);
        // One frame means the rejection was taken as the answer; two mean a single re-send
        // followed.
        EXPECT_EQ(sim.frames(), std::vector<std::string>(c.framesSent, c.command));
        EXPECT_EQ(!dispatched.empty(), c.errorDispatched);
        renewLink();
    }
}

TEST_F(Exchange, BarePromptIsResent) {
    openLink();
    record("QS");
    // Two bare prompts cost two re-sends, giving three frames, and the third answer is dispatched
    // once.
    sim.update([](sim::SimSettings& s) { s.faults.bareCount = 2; });
    link->writeRead("QS");
    EXPECT_EQ(sim.frames(), (std::vector<std::string>{"QS", "QS", "QS"}));
    EXPECT_EQ(dispatched, std::vector<std::string>{"QS|20 200"});
}

TEST_F(Exchange, ElevenResendsGiveTheLinkUp) {
    link->setTiming({300, 14000});
    openLink();
    int lost = 0;
    link->setLinkLostListener([&] { ++lost; });
    // A thousand rejections outlast the re-send limit, so the link must give up after twelve
    // frames in all.
    sim.update([](sim::SimSettings& s) { s.faults.rejectCount = 1000; });
    link->writeRead("RM");
    EXPECT_EQ(sim.frames(), std::vector<std::string>(12, "RM")); // the frame and eleven re-sends
    EXPECT_FALSE(link->portOpen());
    // Giving up fires the lost-link listener once, shows string 24 and writes the serial port
    // error line to the log.
    EXPECT_EQ(lost, 1);
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, LoadString(24));
    EXPECT_NE(errorLog().find(
                  "Serial Port Error 0: Unable to communicate with Kelvora Main Controller. Please check "
                  "connection."),
              std::string::npos);
    // Once given up, the port stays closed and a later command sends nothing.
    sim.clearLog();
    link->writeRead("RM");
    EXPECT_EQ(sim.received(), "");
}

TEST_F(Exchange, IdenticalFramesInARowCountTowardsGivingUp) {
    openLink();
    // Eleven identical RM frames leave repeatCount at 10, because the first of a run is not
    // counted.
    for (int i = 0; i < 11; ++i) link->writeRead("RM");
    EXPECT_EQ(link->repeatCount(), 10u);
    ASSERT_TRUE(link->portOpen());
    sim.update([](sim::SimSettings& s) { s.faults.bareCount = 1; });
    // One bare prompt forces a single re-send: eleven earlier frames, this RM and its re-send make
    // the 13 frames counted below.
    link->writeRead("RM"); // the first re-send already reaches the limit
    EXPECT_FALSE(link->portOpen());
    EXPECT_EQ(sim.frames().size(), 13u);
}

TEST_F(Exchange, AnotherFrameBetweenRestartsTheCount) {
    openLink();
    for (int i = 0; i < 11; ++i) link->writeRead("RM");
    // QU breaks the run, so the RM after it counts from zero and one re-send no longer reaches the
    // limit.
    link->writeRead("QU");
    link->writeRead("RM");
    EXPECT_EQ(link->repeatCount(), 0u);
    sim.update([](sim::SimSettings& s) { s.faults.bareCount = 1; });
    link->writeRead("RM");
    EXPECT_TRUE(link->portOpen());
}

TEST_F(Exchange, DisplayDataNeverGivesUp) {
    openLink();
    // Fifteen rejections of DD give sixteen frames, more than the twelve after which RM gives up,
    // yet the port stays open and no message shows.
    sim.update([](sim::SimSettings& s) { s.faults.rejectCount = 15; });
    link->writeRead("DD");
    EXPECT_EQ(sim.frames().size(), 16u);
    EXPECT_TRUE(link->portOpen());
    EXPECT_EQ(prompter.count(), 0u);
}

// A silent unit is waited for several seconds per send (a slow one answers late); when the
// budget runs out first, it is given up (string 24), never by ending the program.
TEST_F(Exchange, SilentMcuIsGivenUpWithinFifteenSeconds) {
    openLink();
    int exitRequests = 0;
    link->setFatalExitRequest([&] { ++exitRequests; });
    // The unit falls silent from its first frame on.
    sim.update([](sim::SimSettings& s) { s.faults.silentAfter = 0; });
    const auto start = Clock::now();
    link->writeRead("RM");
    EXPECT_LT(secondsSince(start), 15.0);
    EXPECT_FALSE(link->portOpen());
    // Between 2 and 12 frames: at least one re-send, and never more than the frame plus eleven
    // re-sends.
    EXPECT_GE(sim.frames().size(), 2u);
    EXPECT_LE(sim.frames().size(), 12u);
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, LoadString(24));
    // runPending runs what was posted for the UI thread; even then no exit request was made.
    ui.runPending();
    EXPECT_EQ(exitRequests, 0);
}

TEST_F(Exchange, StreamWithoutPromptIsGivenUpWithinFifteenSeconds) {
    openLink();
    sim.update([](sim::SimSettings& s) {
        // The unit streams text, and its replies carry no prompt; the link must still give up
        // within the same 15 s bound.
        s.faults.streamGarbage = true;
        s.faults.garbageReplies = true;
    });
    const auto start = Clock::now();
    link->writeRead("RM");
    EXPECT_LT(secondsSince(start), 15.0);
    EXPECT_FALSE(link->portOpen());
}

TEST_F(Exchange, DisplayDataToASilentMcuEndsInTheLastResort) {
    // With this shorter timing the whole exchange must end within 2.5 s.
    link->setTiming({200, 2000});
    openLink();
    int exitRequests = 0;
    link->setFatalExitRequest([&] { ++exitRequests; });
    sim.update([](sim::SimSettings& s) { s.faults.silentAfter = 0; });
    const auto start = Clock::now();
    link->writeRead("DD");
    EXPECT_LT(secondsSince(start), 2.5);
    EXPECT_FALSE(link->portOpen());
    ASSERT_EQ(prompter.count(), 1u);
    // DD to a silent unit ends in the serial communication error message, not string 24, and in a
    // fatal exit request.
    EXPECT_EQ(prompter.shown()[0].caption, "*** Serial Communication Error ***");
    EXPECT_EQ(exitRequests, 0); // posted to the UI thread, not run inside the exchange
    ui.runPending();
    EXPECT_EQ(exitRequests, 1);
}

TEST_F(Exchange, ResumeAfterPiecesEndsWithEfPrompt) {
    openLink();
    // "EF0\r" reads 24 bytes at a time: stale text first, then the answer in pieces.
    sim.update([](sim::SimSettings& s) {
        // 24 filler bytes, then EF0 RECEIVED, 12 more, then OK, arriving 8 bytes every 5 ms. EF0
        // must not be re-sent, and the reply read is EF>.
        s.faults.replyFor["EF"] = std::string(24, '#') + "EF0 RECEIVED" + std::string(12, '#') + "OK";
        s.faults.splitPieceSize = 8;
        s.faults.splitDelayMs = 5;
    });
    link->writeRead("EF0");
    EXPECT_EQ(link->lastReply(), "EF>");
    EXPECT_EQ(sim.frames(), std::vector<std::string>{"EF0"});
}

TEST_F(Exchange, SetUpReplyIsAnsweredWithEndAndStop) {
    openLink();
    record("SU");
    record("SP");
    // RM is answered with SU.
    sim.update([](sim::SimSettings& s) { s.faults.replyFor["RM"] = "SU"; });
    link->writeRead("RM");
    // SU is answered with ET, an empty line and SP, in that order; SU itself reaches no handler.
    EXPECT_EQ(sim.received(), "RM\rET\r\rSP\r");
    ui.runPending();
    // The stop's reply is read and dispatched once, not left on the line for a later read.
    EXPECT_EQ(dispatched, std::vector<std::string>{"SP|"});
}

TEST_F(Exchange, SuspectInsideAnErrorReportStartsNoFollowUp) {
    openLink();
    record("ER");
    record("QS");
    // QS gets the simulator's suspect-head report. Only the error report is dispatched, and no
    // further frame follows QS.
    sim.update([](sim::SimSettings& s) { s.faults.replyFor["QS"] = sim::kSuspectHeadReport; });
    link->writeRead("QS");
    ui.runPending();
    EXPECT_EQ(sim.frames(), std::vector<std::string>{"QS"});
    EXPECT_EQ(dispatched, std::vector<std::string>{"ER|4:SUSPECT HEAD CURRENT"});
}

TEST_F(Exchange, ErrorReportRunTogetherWithAReplyIsDispatchedOnItsOwn) {
    openLink();
    record("ER");
    record("PA");
    // The PA reply runs straight into an error report; the two are split so each handler gets its
    // own argument, in arrival order.
    sim.update([](sim::SimSettings& s) { s.faults.replyFor["PA"] = "PA01 0ER4:SUSPECT HEAD"; });
    link->writeRead("PA");
    ui.runPending();
    EXPECT_EQ(sim.frames(), std::vector<std::string>{"PA"});
    EXPECT_EQ(dispatched, (std::vector<std::string>{"PA|01 0", "ER|4:SUSPECT HEAD"}));
}

TEST_F(Exchange, ReportGluedBehindAReplyIsDispatchedOnItsOwn) {
    openLink();
    record("QS");
    record("SP");
    sim.update([](sim::SimSettings& s) {
        // An SP report is sent right behind the QS reply; lastReply holds only the QS part, and SP
        // is dispatched after it.
        s.faults.gluedReport = "SP";
        s.faults.gluedAfterCode = "QS";
    });
    link->writeRead("QS");
    EXPECT_EQ(link->lastReply(), "QS20 200>");
    ui.runPending();
    EXPECT_EQ(dispatched, (std::vector<std::string>{"QS|20 200", "SP|"}));
}

TEST_F(Exchange, LockedUnitLeavesTheVersionDecisionAlone) {
    // Bi-colour is enabled in the INI, and VE is answered with SL instead of a version, so the
    // setting must stay 1 without a message.
    writeIni(ini::BiColourEnabled, 1);
    openLink();
    record("SL");
    sim.update([](sim::SimSettings& s) { s.faults.replyFor["VE"] = "SL"; });
    link->writeRead("VE");
    EXPECT_EQ(dispatched, std::vector<std::string>{"SL|"});
    EXPECT_TRUE(link->biColourAllowed());
    EXPECT_EQ(readIni(ini::BiColourEnabled), 1);
    EXPECT_EQ(prompter.count(), 0u);
}

// One slow reply: its name, the delay before it in ms, and, if nonzero, the gap in ms between
// single bytes.
struct SlowCase {
    const char* name;
    int delayMs;
    int trickleMs;
};

// A slow unit is answered once: no re-send whose second reply would go to the next command.
TEST_F(Exchange, SlowRepliesAreWaitedFor) {
    for (const SlowCase c : {SlowCase{"late 1.2 s", 1200, 0},
                             {"late 3 s", 3000, 0},
                             {"1 byte / 60 ms", 0, 60},
                             {"1 byte / 120 ms", 0, 120}}) {
        SCOPED_TRACE(c.name);
        openLink();
        sim.update([&](sim::SimSettings& s) {
            s.faults.replyDelayMs = c.delayMs;
            // A trickle delivers one byte per piece; the delay-only cases use a piece size of 0.
            s.faults.splitPieceSize = c.trickleMs ? 1 : 0;
            s.faults.splitDelayMs = c.trickleMs;
        });
        link->writeRead("VE");
        EXPECT_EQ(sim.frames(), std::vector<std::string>{"VE"});
        // Version 3.44 is read from the single reply, so the whole answer was waited for.
        EXPECT_EQ(link->versionMajor(), 3u);
        EXPECT_EQ(link->versionMinor(), 44u);
        // With faults cleared, a plain RM> for RM shows that no late VE answer is left on the
        // line.
        sim.update([](sim::SimSettings& s) { s.faults = {}; });
        EXPECT_EQ(link->writeRead("RM"), "RM>");
        renewLink();
    }
}

// The unit keeps sending text without its prompt: each abandoned reply is re-sent, but only
// what the rules log reaches the error log.
TEST_F(Exchange, AbandonedRepliesAreNotLoggedOneByOne) {
    link->setTiming({300, 3000, 200});
    openLink();
    sim.update([](sim::SimSettings& s) { s.faults.garbageReplies = true; });
    link->writeRead("RM");
    // At least three frames show re-sends took place; no Serial Cmd Re-issued line shows they were
    // not logged one by one.
    EXPECT_GE(sim.frames().size(), 3u);
    EXPECT_EQ(errorLog().find("Serial Cmd Re-issued"), std::string::npos);
}

// Only the prompt answers a probe; a report that comes first is dispatched, whether or not the
// reader runs.
TEST_F(Exchange, ProbeDispatchesTheReportItMeets) {
    // Runs once without and once with the reader thread; stopReader comes before renewLink in both
    // rounds.
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "reader" : "no reader");
        openLink();
        dispatched.clear();
        record("SP");
        if (reader) link->startReader();
        // The SP report reaches the link before the prompt that answers the probe.
        sim.update([](sim::SimSettings& s) { s.faults.reportBeforeProbe = "SP"; });
        link->writeRts();
        ui.runPending();
        EXPECT_EQ(dispatched, std::vector<std::string>{"SP|"});
        // A probe is not counted as a repeated frame.
        EXPECT_EQ(link->repeatCount(), 0u);
        link->stopReader();
        renewLink();
    }
}

TEST_F(Exchange, AnsweredProbesNeverGiveTheLinkUp) {
    openLink();
    // Twelve answered probes, one more than the eleven RM frames that leave repeatCount at 10,
    // keep the port open with no message.
    for (int i = 0; i < 12; ++i) link->writeRts();
    EXPECT_TRUE(link->portOpen());
    EXPECT_EQ(prompter.count(), 0u);
}

TEST_F(Exchange, HeadQueryReplyIsAnsweredWithEnd) {
    openLink();
    record("LH");
    // With head1 cleared, the LH reply must be answered with ET. That ET may arrive after
    // writeRead returns, so the test waits up to a second for both frames.
    sim.update([](sim::SimSettings& s) { s.head1.clear(); });
    link->writeRead("LH");
    ASSERT_TRUE(sim.waitForFrames(2, std::chrono::seconds(1)));
    EXPECT_EQ(sim.received(), "LH\rET\r");
    EXPECT_TRUE(dispatched.empty());
}

struct VersionCase {
    const char* firmware;
    bool allowed;
};

TEST_F(Exchange, VersionDecidesBiColour) {
    // 3.43 and 2.99 are refused, while 3.44 and 4.0 are allowed, so 3.44 is the lowest accepted
    // version, with the major number weighed first.
    for (const VersionCase c : {VersionCase{"3.43", false}, {"3.44", true}, {"4.0", true}, {"2.99", false}}) {
        SCOPED_TRACE(c.firmware);
        // Each round sets the INI value to 1 and clears the messages before the link opens. A
        // refused version shows one message and writes 0 back.
        writeIni(ini::BiColourEnabled, 1);
        prompter.clear();
        sim.update([&](sim::SimSettings& s) { s.firmware = c.firmware; });
        openLink();
        link->writeRead("VE");
        EXPECT_EQ(link->biColourAllowed(), c.allowed);
        EXPECT_EQ(prompter.count(), c.allowed ? 0u : 1u);
        EXPECT_EQ(readIni(ini::BiColourEnabled), c.allowed ? 1 : 0);
        renewLink();
    }
}

TEST_F(Exchange, OldFirmwareIsReportedOnce) {
    sim.update([](sim::SimSettings& s) { s.firmware = "3.43"; });
    openLink();
    // A second VE from the same old firmware shows no second message.
    link->writeRead("VE");
    link->writeRead("VE");
    ASSERT_EQ(prompter.count(), 1u);
    const Message m = prompter.shown()[0];
    EXPECT_EQ(m.text,
              "The bi-colour arrays cannot be run with your MCU. Bi-colour features will be disabled.");
    EXPECT_EQ(m.caption, "Information");
    EXPECT_EQ(m.icon, MessageIcon::Information);
    EXPECT_FALSE(m.ownedByMainWindow);
    EXPECT_EQ(link->versionMajor(), 3u);
    EXPECT_EQ(link->versionMinor(), 43u);
}

TEST_F(Exchange, LeftoverMessagesAreDispatchedNotTakenAsReplies) {
    openLink();
    record("SP");
    record("QS");
    // SP> is on the line before any command, and the 30 ms sleep lets it arrive before QS is sent.
    sim.send("SP>");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    link->writeRead("QS");
    ui.runPending();
    EXPECT_EQ(link->lastReply(), "QS20 200>");
    // In the order the MCU sent them.
    EXPECT_EQ(dispatched, (std::vector<std::string>{"SP|", "QS|20 200"}));
}

TEST_F(Exchange, VanishedDeviceGivesTheLinkUp) {
    if (runningUnderWine()) GTEST_SKIP() << "Wine sees no hang-up when the device behind a port goes away";
    openLink();
    sim.vanish();
    const auto start = Clock::now();
    link->writeRead("RM");
    // The loss must be noticed within a second, well before any reply window could run out.
    EXPECT_LT(secondsSince(start), 1.0);
    EXPECT_FALSE(link->portOpen());
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, LoadString(24));
}

} // namespace
} // namespace kelvora::test
