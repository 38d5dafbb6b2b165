#include <chrono>
#include <functional>

#include "link_fixture.h"
#include "shell/error_log.h"

// Faults of a real unit that the exchange must sort out: what was sent, which reply each command
// took, what the reply table was given, and in which order.
namespace kelvora::test {
namespace {

using Clock = std::chrono::steady_clock;
using Texts = std::vector<std::string>;

struct ExchangeFaultCase {
    const char* name;
    std::function<void(sim::SimSettings&)> fault;
    Texts commands;   // sent one after another
    Texts frames;     // what the unit received
    Texts replies;    // what each command took as its reply
    Texts dispatched; // "code|argument", in order
};

// Short reply windows, so that a late answer comes after a re-send: between the window and twice
// the window late, with most of a window to spare either way for a starved thread.
constexpr McuLinkTiming kShortWindow{1500, 6000, 500};
constexpr int kLateMs = 2250;
// Long enough for everything still on its way.
constexpr McuLinkTiming kPatient{8000, 14000, 500};

std::function<void(sim::SimSettings&)> racing(const char* code, const char* report) {
    return [=](sim::SimSettings& s) {
        s.faults.reportAtCode = code;
        s.faults.reportAt = report;
    };
}
std::function<void(sim::SimSettings&)> late(int ms, const char* code) {
    return [=](sim::SimSettings& s) {
        s.faults.replyDelayMs = ms;
        s.faults.replyDelayCode = code;
    };
}

const ExchangeFaultCase kCases[] = {
    {"LockReportRacingVersionIsAReport",
     racing("VE", "SL"),
     {"VE"},
     {"VE"},
     {"VEKelvora MCU V 3.44>"},
     {"SL|", "VE|Kelvora MCU V 3.44"}},
    {"ErrorReportRacingHeadListIsAReport",
     racing("LH", "ER0:LAMP FAULT"),
     {"LH"},
     {"LH"},
     {"LHQX-R40 ->"},
     {"ER|0:LAMP FAULT", "LH|QX-R40 -"}},
    {"LockAloneIsTheAnswer",
     [](sim::SimSettings& s) { s.faults.replyFor["VE"] = "SL"; },
     {"VE"},
     {"VE"},
     {"SL>"},
     {"SL|"}},
    {"SuspectAloneIsTheAnswer",
     [](sim::SimSettings& s) { s.faults.replyFor["QS"] = "ER4:SUSPECT HEAD"; },
     {"QS"},
     {"QS"},
     {"ER4:SUSPECT HEAD>"},
     {"ER|4:SUSPECT HEAD"}},
    // The unit answers in order: the command after the late one is re-sent too, as its answer
    // waits behind the late one's second answer.
    {"LateStopAfterResendIsHandledOnce",
     late(kLateMs, "SP"),
     {"SP", "QS"},
     {"SP", "SP", "QS", "QS"},
     {"SP>", "QS20 200>"},
     {"SP|", "QS|20 200"}},
    {"LateVersionAfterResendIsHandledOnce",
     late(kLateMs, "VE"),
     {"VE", "LH"},
     {"VE", "VE", "LH", "LH"},
     {"VEKelvora MCU V 3.44>", "LHQX-R40 ->"},
     {"VE|Kelvora MCU V 3.44", "LH|QX-R40 -"}},
};

class ExchangeFaults : public LinkTest, public ::testing::WithParamInterface<ExchangeFaultCase> {};

TEST_P(ExchangeFaults, EachCommandTakesItsOwnAnswerAndEveryMessageIsHandledOnce) {
    const ExchangeFaultCase& c = GetParam();
    link->setTiming(kShortWindow);
    openLink();
    for (const char* code : {"SL", "ER", "VE", "LH", "SP", "QS"}) record(code);
    sim.update(c.fault);
    Texts replies;
    for (const std::string& command : c.commands) replies.push_back(link->writeRead(command));
    // Whatever the unit still sends arrives before it has answered a last probe.
    sim.update([](sim::SimSettings& s) { s.faults = {}; });
    link->setTiming(kPatient);
    link->writeRts();
    ui.runPending();
    Texts frames;
    for (const auto& f : sim.frames())
        if (!f.empty()) frames.push_back(f);
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(replies, c.replies);
    EXPECT_EQ(dispatched, c.dispatched);
    EXPECT_TRUE(link->portOpen());
}

INSTANTIATE_TEST_SUITE_P(Table, ExchangeFaults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ExchangeFaultCase>& info) {
                             return info.param.name;
                         });

// A reply handler that sends commands of its own cannot stretch the call that dispatched the
// reply past the link's bound, and the unit is not given up for being slow.
using NestedCommands = LinkTest;

TEST_F(NestedCommands, StayWithinTheBoundOfTheCallThatDispatchedTheReply) {
    link->setTiming(kShortWindow);
    openLink();
    link->registerReplyHandler("LH", [this](int, const std::string&) {
        for (const char* c : {"HIQX-R40", "FP", "DP", "SS1"}) link->writeRead(c);
    });
    record("QS");
    record("HI");
    sim.update(late(kLateMs, ""));
    const auto start = Clock::now();
    link->writeRead("LH");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(seconds, kShortWindow.budgetMs / 1000.0 + 1.0);
    EXPECT_TRUE(link->portOpen());
    EXPECT_EQ(prompter.count(), 0u);
    EXPECT_NE(errorLog().find("Serial Cmd Skipped"), std::string::npos);
    // The answers still owed to the cut-short sends are not taken for the next command's.
    sim.update([](sim::SimSettings& s) { s.faults = {}; });
    link->setTiming(kPatient);
    EXPECT_EQ(link->writeRead("QS"), "QS20 200>");
    ui.runPending();
    EXPECT_EQ(dispatched, Texts{"QS|20 200"});
}

} // namespace
} // namespace kelvora::test

namespace kelvora::test {
namespace {

using WaitListener = LinkTest;

// While a reply is awaited the window gets its turns (the listener), told which command waits,
// and once more when the reply is there; a command it tries to send is refused, not interleaved.
TEST_F(WaitListener, IsToldWhileTheReplyIsAwaitedAndCannotSendMeanwhile) {
    openLink();
    record("QS");
    record("VE");
    std::vector<std::pair<std::string, bool>> calls;
    std::string sentMeanwhile = "(none)";
    link->setWaitListener([&](const std::string& command, bool waiting) {
        calls.emplace_back(command, waiting);
        if (waiting && sentMeanwhile == "(none)") sentMeanwhile = link->writeRead("VE");
    });
    sim.update(late(400, "QS"));
    EXPECT_EQ(link->writeRead("QS"), "QS20 200>");
    EXPECT_EQ(sim.frames(), Texts{"QS"});
    EXPECT_EQ(sentMeanwhile, "");
    ASSERT_GE(calls.size(), 3u); // 400 ms late: several turns of at most 40 ms each
    EXPECT_EQ(calls.front(), std::make_pair(std::string("QS"), true));
    EXPECT_EQ(calls.back(), std::make_pair(std::string("QS"), false));
    ui.runPending();
    EXPECT_EQ(dispatched, Texts{"QS|20 200"});
}

} // namespace
} // namespace kelvora::test
