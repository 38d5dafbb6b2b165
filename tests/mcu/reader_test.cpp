/*
 * Checks how the link's reader splits MCU messages that arrive run together into pieces and passes
 * them to reply handlers on the UI thread. The split rules are tested directly through
 * splitReport. The other tests use LinkTest in the same order: open the link, register handlers,
 * start the reader and make the simulator send text. They then pump the queued UI thread until the
 * expected dispatches or message boxes appear, and stop the reader before checking.
 */
#include <algorithm>
#include <thread>

#include "link_fixture.h"
#include "mcu/reader_thread.h"
#include "platform/wine_host.h"

namespace kelvora::test {
namespace {

// One message as it arrives, and the texts of the pieces splitReport should give for it, in order;
// an empty list means nothing is passed on.
struct SplitCase {
    std::string message;
    std::vector<std::string> pieces;
};

TEST(ReportSplit, PiecesFollowTheRules) {
    // As the table shows, pieces may overlap, as ST01T and TM0003> do, an ER0 report gives no
    // piece of its own while an ER4 report does, and text before an ER0 is kept as a piece without
    // a prompt.
    const SplitCase cases[] = {
        {"ST01TM0003>", {"ST01T", "TM0003>"}},
        {"ST01>", {"ST01>"}},
        {"SP>", {"SP>"}},
        {"TM01 05>", {"TM01 05>"}},
        {"ER0:ERROR COMMAND RECEIVED RM>", {}},
        {"ER0:HEAD NOT PLUGGED IN>", {}},
        {"TM0102ER0:HEAD NOT PLUGGED IN>", {"TM0102"}},
        {"ER0:HEAD NOT PLUGGED IN ST02>", {"ST02>"}},
        {"ER0:OVER TEMPERATURE#ER4:SUSPECT HEAD>",
         {"ER0:OVER TEMPERATURE#ER4:SUSPECT HEAD>", "ER4:SUSPECT HEAD>"}},
        {"TM0104ER4:SUSPECT HEAD>", {"ER4:SUSPECT HEAD>"}},
        {"SL>", {"SL>"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        // Only the text of each piece is compared; the streamed message names the failing case in
        // the report.
        for (const auto& p : splitReport(c.message)) got.push_back(p.text);
        EXPECT_EQ(got, c.pieces) << c.message;
    }
}

using Reader = LinkTest;

TEST_F(Reader, ReportsRunTogetherAreDispatchedOnTheUiThread) {
    openLink();
    std::vector<std::thread::id> threads;
    for (const char* code : {"ST", "TM"})
        link->registerReplyHandler(code, [&, code = std::string(code)](int, const std::string& arg) {
            dispatched.push_back(code + "|" + arg);
            threads.push_back(std::this_thread::get_id());
        });
    link->startReader();
    sim.send("ST01TM0003>");
    // Pumps the UI queue until both dispatches have arrived, for at most 50 rounds of
    // waitAndRun(20).
    for (int i = 0; i < 50 && dispatched.size() < 2; ++i) ui.waitAndRun(20);
    link->stopReader();
    // The argument is the piece without its two-letter code and closing prompt: ST01T gives 01T
    // and TM0003> gives 0003.
    EXPECT_EQ(dispatched, (std::vector<std::string>{"ST|01T", "TM|0003"}));
    // Every handler must have run on the test's own thread, the one pumping the UI queue, not on
    // the reader thread.
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// A report already on the line (TM) and the exchange's own reply (PA) arrive while the reader
// runs. writeRead must still get PA00 0> as its reply, and each must be dispatched exactly once.
TEST_F(Reader, ExchangeTakesItsReplyFromTheReaderOnce) {
    openLink();
    record("PA");
    record("TM");
    link->startReader();
    sim.send("TM00 07>");
    link->writeRead("PA");
    EXPECT_EQ(link->lastReply(), "PA00 0>");
    for (int i = 0; i < 10; ++i) ui.waitAndRun(10);
    link->stopReader();
    EXPECT_EQ(std::count(dispatched.begin(), dispatched.end(), "PA|00 0"), 1);
    EXPECT_EQ(std::count(dispatched.begin(), dispatched.end(), "TM|00 07"), 1);
}

// A DD> prompt reaches no handler even with one registered for DD; the runPending after stopping
// also runs anything the reader queued late.
TEST_F(Reader, DisplayDataPromptIsNeverDispatched) {
    openLink();
    record("DD");
    link->startReader();
    sim.send("DD>");
    ui.waitAndRun(200);
    link->stopReader();
    ui.runPending();
    EXPECT_TRUE(dispatched.empty());
}

// The reader runs for 50 ms first, so stopReader must end a reader that is already waiting, and
// must do so in under 100 ms.
TEST_F(Reader, StopsWellWithinATenthOfASecond) {
    openLink();
    link->startReader();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    link->stopReader();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_FALSE(link->readerRunning());
}

// Text without the closing prompt counts as incomplete. One firmware error box appears and the
// error log records the text. No ER handler runs, and the only thing sent to the simulator is a
// carriage return.
TEST_F(Reader, IncompleteHardwareReportIsReportedAndProbed) {
    openLink();
    record("ER");
    link->startReader();
    sim.send("ER4:SUSPECT HEAD");
    // Stops pumping at the first shown message box, for at most 250 rounds.
    for (int i = 0; i < 250 && prompter.count() == 0; ++i) ui.waitAndRun(20);
    link->stopReader();
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.shown()[0].caption, "Kelvora\xAE Firmware Error Message");
    EXPECT_TRUE(dispatched.empty());
    EXPECT_NE(errorLog().find("Firmware bug Error 0: Incomplete message: ER4:SUSPECT HEAD"),
              std::string::npos);
    EXPECT_EQ(sim.received(), "\r");
}

// When the device behind the port goes away, the link closes the port, the reader ends and one
// message box is shown; the test is skipped where the host reports no hang-up.
TEST_F(Reader, VanishedDeviceMidTreatmentGivesTheLinkUp) {
    if (runningUnderWine()) GTEST_SKIP() << "Wine sees no hang-up when the device behind a port goes away";
    openLink();
    link->startReader();
    sim.vanish();
    for (int i = 0; i < 50 && prompter.count() == 0; ++i) ui.waitAndRun(20);
    EXPECT_FALSE(link->portOpen());
    EXPECT_FALSE(link->readerRunning());
    ASSERT_EQ(prompter.count(), 1u);
}

} // namespace
} // namespace kelvora::test
