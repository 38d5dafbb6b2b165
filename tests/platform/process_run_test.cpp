#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process_run.h"
#include "support/temp_dir.h"

using namespace kelvora;

namespace {

std::string echoed(const std::vector<std::string>& arguments) {
    std::string out;
    for (const std::string& a : arguments) out += std::to_string(a.size()) + ":" + a + "\n";
    return out;
}

} // namespace

// Every argument reaches the program as it was given, whatever it holds: no shell reads it, and
// on Windows the quoting survives the program's own reading of its command line.
TEST(ProcessRun, ArgumentsAndInputArriveAsGivenAndTheExitCodeComesBack) {
    test::TempWorkDir dir;
    const std::vector<std::string> arguments = {
        "plain",    "two words", "",      "\"quoted\"", "trailing\\", "back\\slash \"and quote\"",
        "x\\\\\"y", "*.hst",     "$HOME", "; rm -rf x", "-@",
    };
    std::vector<std::string> command = {KELVORA_ARGUMENT_ECHO, dir.file("seen.txt")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const std::string input = "patients/P1.hst\npatients/-odd name.cmt\n";
    const ProcessStart started = startProcess(command, input);
    ASSERT_EQ(started.error, 0);
    EXPECT_FALSE(started.programMissing);
    EXPECT_EQ(waitForProcess(started.id), 3);
    EXPECT_EQ(test::readFile(dir.file("seen.txt")), echoed(arguments) + "input:" + input);
}

TEST(ProcessRun, AMissingProgramIsToldApart) {
    const ProcessStart started = startProcess({"kelvora-no-such-program-anywhere"}, "");
    EXPECT_TRUE(started.programMissing);
    EXPECT_NE(started.error, 0);
}

// The Windows command line, built on every system: what the C runtime's parser needs to hand each
// argument back unchanged.
TEST(ProcessRun, WindowsCommandLineQuotesWhatTheParserWouldSplitOrEat) {
    const struct {
        std::string argument;
        std::string written;
    } cases[] = {
        {"plain", "plain"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"\"quoted\"", "\"\\\"quoted\\\"\""},
        {"trailing\\", "trailing\\"},
        {"trailing \\", "\"trailing \\\\\""},
        {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
        {"C:\\Program Files\\zip.exe", "\"C:\\Program Files\\zip.exe\""},
    };
    for (const auto& c : cases) EXPECT_EQ(windowsCommandLine({c.argument}), c.written) << c.argument;
    EXPECT_EQ(windowsCommandLine({"zip", "-@", "a b"}), "zip -@ \"a b\"");
}
