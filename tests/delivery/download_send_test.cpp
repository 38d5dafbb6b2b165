#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "delivery/download_file.h"
#include "download_fixture.h"
#include "platform/temporary_files.h"
#include "prescription/head_parameters.h"
#include "support/child_process.h"
#include "support/folders.h"

using namespace kelvora;
using Frames = std::vector<std::string>;

namespace {

class DownloadSend : public test::DownloadFixture {
protected:
    // A session whose unit answers "QS" with 20 treatments and 200 steps, holding `picks`.
    DownloadSession& openWith(McuVersion version, const std::vector<std::string>& picks) {
        answerCapacity("20 200");
        link.major = version.major;
        link.minor = version.minor;
        session = std::make_unique<DownloadSession>(link, heads, "DLTREAT.KVD");
        session->open();
        for (const auto& name : picks) pick(session->list(), name, 0);
        link.frames.clear();
        return *session;
    }
    std::unique_ptr<DownloadSession> session;
};

const Frames kOneStep = {"HSQX-R40~", "DU0100", "ES0", "MS4", "AM7FFFFF", "SE01"};

TEST_F(DownloadSend, PresetDurationsAreNotScaledByThePatientsFactors) {
    host.factor = 120;
    DownloadSession& s = openWith({3, 44}, {"Knee - Tips group - Mild"});
    EXPECT_EQ(s.send({}), DownloadOutcome::Sent);
    Frames expected = {"CL", "ET", "NA01 01 Knee~Tips group~Mild"};
    expected.insert(expected.end(), kOneStep.begin(), kOneStep.end());
    expected.push_back("ET");
    EXPECT_EQ(link.frames, expected);
}

struct HeadDefaultsCase {
    const char* line;    // the red array's line in "headparm.def"
    const char* command; // what follows the list; "" when the line is refused
};

// The ten numbers go, as the file spells them; a remark of any length stays behind; a line
// without ten numbers is not sent but reported. "Set Default Parameters for ALL Heads" sends the
// same bytes for the same line.
TEST_F(DownloadSend, Version347EndsWithTheHeadDefaultsOfTheRedArray) {
    const HeadDefaultsCase cases[] = {
        {"QA-R620 210 090 140 040 110 070 080 070 130 100 factory values",
         "HCQA-R620 210 090 140 040 110 070 080 070 130 100"},
        {"QA-R620  200 150 180  55 124  64   1   1 105 190 A\r",
         "HCQA-R620  200 150 180  55 124  64   1   1 105 190"},
        {"QA-R620 210 090 140 040 110 070 080 070 130 100 ",
         "HCQA-R620 210 090 140 040 110 070 080 070 130 100"},
        {"QA-R620\t210 090 140 040 110 070 080 070 130 100",
         "HCQA-R620\t210 090 140 040 110 070 080 070 130 100"},
        {"QA-R620 210 090 140 040 110 070 080 070 130 factory", ""},
        {"QA-R620 210 090 140 040 110 070 080 070 130 100x", ""},
        {"QA-R620 factory values", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string file =
            "QX-R40   200 150 180  60 128   1  90  40 110 200 probe\n" + std::string(c.line) + "\n";
        test::writeFile("headparm.def", file);
        prompter.clear();
        std::remove("KelvoraError.txt");
        std::remove("DLTREAT.KVD");
        DownloadSession& s = openWith({3, 47}, {"Knee - Tips group - Mild"});
        EXPECT_EQ(s.send({}), DownloadOutcome::Sent);
        const std::vector<std::string> allHeads = defaultParameterCommands(file);
        if (*c.command) {
            const Frames tail(link.frames.end() - 3, link.frames.end());
            EXPECT_EQ(tail, (Frames{"ET", c.command, "ET"}));
            EXPECT_EQ(prompter.count(), 0u);
            ASSERT_EQ(allHeads.size(), 2u);
            EXPECT_EQ(allHeads[1], c.command);
        } else {
            for (const auto& f : link.frames) EXPECT_NE(f.substr(0, 2), "HC");
            ASSERT_EQ(prompter.count(), 1u);
            EXPECT_EQ(
                prompter.shown()[0].text,
                "No default values are available for this head. Please contact Varnholt for assistance.");
            EXPECT_NE(test::readFile("KelvoraError.txt").find(c.line), std::string::npos);
            EXPECT_EQ(allHeads.size(), 1u);
        }
    }
}

TEST_F(DownloadSend, Version349WithoutTheHeadDefaultsSaysSo) {
    DownloadSession& s = openWith({3, 49}, {"Knee - Tips group - Mild"});
    EXPECT_EQ(s.send({}), DownloadOutcome::Sent);
    EXPECT_EQ(link.frames.back(), "ET");
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.shown()[0].text,
              "No default values are available for this head. Please contact Varnholt for assistance.");
    EXPECT_EQ(prompter.shown()[0].caption, "Error");
}

TEST_F(DownloadSend, OtherVersionsSendNoHeadDefaults) {
    test::writeFile("headparm.def", "QA-R620  200 150 180  55 124  64   1   1 105 190 A\n");
    DownloadSession& s = openWith({3, 48}, {"Knee - Tips group - Mild"});
    s.send({});
    for (const auto& f : link.frames) EXPECT_NE(f.substr(0, 2), "HC");
}

TEST_F(DownloadSend, TreatmentGoneFromTheCatalogueStopsBeforeTheUnitIsCleared) {
    test::writeFile("DLTREAT.KVD",
                    encodeDownloadFile(5, {{"Knee - Pain - Acute", 0}, {"Knee - Pain - Gone", 0}}));
    const std::string before = test::readFile("DLTREAT.KVD");
    DownloadSession& s = openWith({3, 44}, {});
    EXPECT_EQ(s.send({}), DownloadOutcome::NotStarted);
    EXPECT_TRUE(link.frames.empty());
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.shown()[0].text,
              "Knee - Pain - Gone is no longer in the treatment catalogue.\n\nRemove it from the list before "
              "downloading.");
    EXPECT_EQ(test::readFile("DLTREAT.KVD"), before);
    // The dialog stays usable.
    EXPECT_TRUE(s.list().controls().enabled(kDownloadSend));
    EXPECT_TRUE(s.list().controls().enabled(kDownloadReject));
}

TEST_F(DownloadSend, EveryButtonIsOffWhileSending) {
    DownloadSession& s = openWith({3, 44}, {"Knee - Pain - Acute"});
    s.list().select(0);
    std::vector<bool> anyOn;
    s.send([&] {
        const auto& c = s.list().controls();
        bool on = false;
        for (int id :
             {kDownloadAdd, kDownloadRemove, kDownloadSend, kDownloadReject, kDownloadClear, kDownloadHelp})
            on = on || c.enabled(id);
        anyOn.push_back(on);
    });
    ASSERT_FALSE(anyOn.empty());
    for (bool on : anyOn) EXPECT_FALSE(on);
}

TEST_F(DownloadSend, ListFileThatCannotBeReplacedIsLoggedAndTheListStillSent) {
    test::makeFolder("DLTREAT.KVD"); // a folder in its place: no file can be renamed over it
    DownloadSession& s = openWith({3, 44}, {"Knee - Tips group - Mild"});
    EXPECT_EQ(s.send({}), DownloadOutcome::Sent);
    EXPECT_EQ(link.frames.size(), 3u + kOneStep.size() + 1u);
    EXPECT_NE(test::readFile("KelvoraError.txt").find("Unable to open file."), std::string::npos);
}

// A process killed while it replaces the list file leaves the old file or the new one, whole. The
// writer tells each rewrite through a pipe: POSIX only (an inherited pipe handle would carry it on
// Windows).
#ifndef _WIN32
TEST(DownloadFileReplace, KillDuringTheWriteLeavesOneWholeFile) {
    test::TempWorkDir dir;
    std::vector<DownloadEntry> oldList(300, {"Old - List - Entry", 0});
    std::vector<DownloadEntry> newList(320, {"New - List - Entry", 1});
    const std::string oldBytes = encodeDownloadFile(300, oldList);
    const std::string newBytes = encodeDownloadFile(320, newList);
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(replaceFileWhole("DLTREAT.KVD", oldBytes));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        test::ChildProcess child([&] {
            ::close(ready[0]);
            for (int i = 0;; ++i) {
                replaceFileWhole("DLTREAT.KVD", i % 2 ? oldBytes : newBytes);
                if (::write(ready[1], "x", 1) != 1) return 1;
            }
        });
        ::close(ready[1]);
        // Killed after a varying number of rewrites, so somewhere inside one of them.
        char c;
        for (int n = 0; n < 3 + round * 7; ++n) ASSERT_EQ(::read(ready[0], &c, 1), 1);
        child.kill();
        child.wait();
        ::close(ready[0]);
        const std::string now = test::readFile("DLTREAT.KVD");
        EXPECT_TRUE(now == oldBytes || now == newBytes)
            << "round " << round << ": " << now.size() << " bytes";
        // What the killed writer left is a temporary of the one scheme, and a start removes it.
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            if (name != "DLTREAT.KVD" && name != "kelvora.INI") {
                EXPECT_TRUE(isLeftoverTemporary(e.path().string())) << name;
            }
        }
        removeLeftoverTemporaries(dir.path());
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
                  std::filesystem::exists(dir.file("kelvora.INI")) ? 2 : 1);
    }
}
#endif

// The list replaced through a link replaces the link's target; the link stays.
TEST(DownloadFileReplace, LinkedListStaysALink) {
    test::TempWorkDir dir;
    test::writeFile(dir.file("kept.kvd"), encodeDownloadFile(0, {}));
    std::error_code ec;
    std::filesystem::create_symlink("kept.kvd", "DLTREAT.KVD", ec);
#ifdef _WIN32
    // The C++ library of mingw-w64 makes no symbolic links; Windows lets only some users make them.
    if (ec) GTEST_SKIP() << "no symbolic link can be made: " << ec.message();
#endif
    ASSERT_FALSE(ec) << ec.message();
    const std::string bytes = encodeDownloadFile(7, {{"Knee - Tips group - Mild", 0}});
    ASSERT_TRUE(replaceFileWhole("DLTREAT.KVD", bytes));
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status("DLTREAT.KVD", ec)));
    EXPECT_FALSE(ec);
    EXPECT_EQ(test::readFile(dir.file("kept.kvd")), bytes);
}

// Only a regular file is read: a device or a FIFO in its place is refused at once. FIFOs and
// /dev/zero are POSIX's; on Windows a named pipe or a device name (NUL) would stand in for them.
#ifndef _WIN32
TEST(DownloadFileRead, DeviceOrFifoIsRefusedWithoutWaiting) {
    test::TempWorkDir dir;
    for (const bool fifo : {false, true}) {
        ::unlink("DLTREAT.KVD");
        if (fifo)
            ASSERT_EQ(::mkfifo("DLTREAT.KVD", 0600), 0);
        else
            ASSERT_EQ(::symlink("/dev/zero", "DLTREAT.KVD"), 0);
        DownloadFileContent content;
        EXPECT_FALSE(readDownloadFile("DLTREAT.KVD", content)) << fifo;
        EXPECT_EQ(errno, EINVAL);
    }
}
#endif

} // namespace
