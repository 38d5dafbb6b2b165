#include <chrono>
#include <thread>

#include "link_fixture.h"
#include "shell/app_ini.h"
#include "shell/string_table.h"

namespace kelvora::test {
namespace {

using Exchange = LinkTest;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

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
    link->writeRead("HI"
              "QX-R40");
    EXPECT_EQ(link->lastReply(), "HIQX-R40 2.10>");
    EXPECT_EQ(prompter.count(), 0u);
}

TEST_F(Exchange, EndOfTransmissionIsNeverReadBack) {
    openLink();
    sim.send("QS01 02>"); // would be taken for a reply if ET read one
    record("QS");
    link->writeRead("ET");
    EXPECT_EQ(link->lastReply(), "");
    EXPECT_TRUE(dispatched.empty());
    EXPECT_EQ(sim.received(), "ET\r");
}

TEST_F(Exchange, ClosedPortIsANoOp) {
    link->writeRead("RM");
    link->writeRts();
    EXPECT_EQ(sim.received(), "");
    EXPECT_TRUE(link->biColourAllowed());
}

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
        openLink();
        dispatched.clear();
        record("ER");
        sim.update([&](sim::SimSettings& s) {
            s.faults.rejectCount = 1;
            s.faults.rejectEcho = c.echo;
        });
        link->writeRead(c.command);
        EXPECT_EQ(sim.frames(), std::vector<std::string>(c.framesSent, c.command));
        EXPECT_EQ(!dispatched.empty(), c.errorDispatched);
        renewLink();
    }
}

TEST_F(Exchange, BarePromptIsResent) {
    openLink();
    record("QS");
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
    sim.update([](sim::SimSettings& s) { s.faults.rejectCount = 1000; });
    link->writeRead("RM");
    EXPECT_EQ(sim.frames(), std::vector<std::string>(12, "RM")); // the frame and eleven re-sends
    EXPECT_FALSE(link->portOpen());
    EXPECT_EQ(lost, 1);
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, LoadString(24));
    EXPECT_NE(errorLog().find(
                  "Serial Port Error 0: Unable to communicate with Kelvora Main Controller. Please check "
                  "connection."),
              std::string::npos);
    sim.clearLog();
    link->writeRead("RM");
    EXPECT_EQ(sim.received(), "");
}

TEST_F(Exchange, IdenticalFramesInARowCountTowardsGivingUp) {
    openLink();
    for (int i = 0; i < 11; ++i) link->writeRead("RM");
    EXPECT_EQ(link->repeatCount(), 10u);
    ASSERT_TRUE(link->portOpen());
    sim.update([](sim::SimSettings& s) { s.faults.bareCount = 1; });
    link->writeRead("RM"); // the first re-send already reaches the limit
    EXPECT_FALSE(link->portOpen());
    EXPECT_EQ(sim.frames().size(), 13u);
}

TEST_F(Exchange, AnotherFrameBetweenRestartsTheCount) {
    openLink();
    for (int i = 0; i < 11; ++i) link->writeRead("RM");
    link->writeRead("QU");
    link->writeRead("RM");
    EXPECT_EQ(link->repeatCount(), 0u);
    sim.update([](sim::SimSettings& s) { s.faults.bareCount = 1; });
    link->writeRead("RM");
    EXPECT_TRUE(link->portOpen());
}

TEST_F(Exchange, DisplayDataNeverGivesUp) {
    openLink();
    sim.update([](sim::SimSettings& s) { s.faults.rejectCount = 15; });
    link->writeRead("DD");
    EXPECT_EQ(sim.frames().size(), 16u);
    EXPECT_TRUE(link->portOpen());
    EXPECT_EQ(prompter.count(), 0u);
}

TEST_F(Exchange, SilentMcuIsGivenUpWithinFifteenSeconds) {
    openLink();
    sim.update([](sim::SimSettings& s) { s.faults.silentAfter = 0; });
    const auto start = Clock::now();
    link->writeRead("RM");
    EXPECT_LT(secondsSince(start), 15.0);
    EXPECT_FALSE(link->portOpen());
    EXPECT_EQ(sim.frames().size(), 12u);
}

TEST_F(Exchange, StreamWithoutPromptIsGivenUpWithinFifteenSeconds) {
    openLink();
    sim.update([](sim::SimSettings& s) {
        s.faults.streamGarbage = true;
        s.faults.garbageReplies = true;
    });
    const auto start = Clock::now();
    link->writeRead("RM");
    EXPECT_LT(secondsSince(start), 15.0);
    EXPECT_FALSE(link->portOpen());
}

TEST_F(Exchange, DisplayDataToASilentMcuEndsInTheLastResort) {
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
    EXPECT_EQ(prompter.shown()[0].caption, "*** Serial Communication Error ***");
    EXPECT_EQ(exitRequests, 0); // posted to the UI thread, not run inside the exchange
    ui.runPending();
    EXPECT_EQ(exitRequests, 1);
}

TEST_F(Exchange, ResumeAfterPiecesEndsWithEfPrompt) {
    openLink();
    // "EF0\r" reads 24 bytes at a time: stale text first, then the answer in pieces.
    sim.update([](sim::SimSettings& s) {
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
    sim.update([](sim::SimSettings& s) { s.faults.replyFor["RM"] = "SU"; });
    link->writeRead("RM");
    ASSERT_TRUE(sim.waitForFrames(4, std::chrono::seconds(1)));
    EXPECT_EQ(sim.received(), "RM\rET\r\rSP\r");
    EXPECT_TRUE(dispatched.empty());
}

TEST_F(Exchange, HeadQueryReplyIsAnsweredWithEnd) {
    openLink();
    record("LH");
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
    for (const VersionCase c : {VersionCase{"3.43", false}, {"3.44", true}, {"4.0", true}, {"2.99", false}}) {
        SCOPED_TRACE(c.firmware);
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
    sim.send("SP>");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    link->writeRead("QS");
    ui.runPending();
    EXPECT_EQ(link->lastReply(), "QS20 200>");
    EXPECT_EQ(dispatched, (std::vector<std::string>{"QS|20 200", "SP|"}));
}

TEST_F(Exchange, VanishedDeviceGivesTheLinkUp) {
    openLink();
    sim.vanish();
    const auto start = Clock::now();
    link->writeRead("RM");
    EXPECT_LT(secondsSince(start), 1.0);
    EXPECT_FALSE(link->portOpen());
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, LoadString(24));
}

} // namespace
} // namespace kelvora::test
