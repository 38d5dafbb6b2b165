/*
 * Tests the error log file: how each call becomes one time-stamped line, how overlong text is cut,
 * and what the user sees when the file cannot be opened.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/clock.h"
#include "platform/file_error.h"
#include "shell/error_log.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace kelvora;

namespace {
// Fixes the clock so the expected time stamps are known, and clears it on destruction so later
// tests do not inherit it.
struct FixedClock {
    FixedClock() {
        setClock([] { return LocalTime{2026, 3, 7, 9, 5, 0, 6}; });
    }
    ~FixedClock() { setClock({}); }
};
} // namespace

TEST(ErrorLog, EntryForms) {
    test::TempWorkDir dir;
    FixedClock clock;
    // Three forms appear in the expected text: code 0 writes "Error 0" and the given text, code
    // 888 leaves out "Error" and writes 0 as the number, and any other code writes itself followed
    // by the system's text for it, dropping the given text.
    ErrorLog(0, "Patient Index File", "Index damaged");
    ErrorLog(888, "Serial Cmd Re-issued", "VE");
    ErrorLog(EACCES, "Treatment AUX File", "ignored text");
    // Every entry ends with a space, two CRs and an LF.
    const std::string expected = "[2026/3/7 9:05] Patient Index File Error 0: Index damaged \r\r\n"
                                 "[2026/3/7 9:05] Serial Cmd Re-issued 0: VE \r\r\n"
                                 "[2026/3/7 9:05] Treatment AUX File Error " +
                                 std::to_string(EACCES) + ": " + systemErrorText(EACCES) + " \r\r\n";
    EXPECT_EQ(test::readFile(dir.file("KelvoraError.txt")), expected);
}

TEST(ErrorLog, LongTextIsCutNotOverflowed) {
    test::TempWorkDir dir;
    FixedClock clock;
    ErrorLog(0, "Hardware", std::string(2000, 'x'));
    const std::string text = test::readFile(dir.file("KelvoraError.txt"));
    // A 2000-character text leaves a 513-byte file, so the entry is cut to a fixed size instead of
    // being written whole.
    EXPECT_EQ(text.size(), 511u + 2u);
}

TEST(ErrorLog, UnopenableLogIsReportedAndTheCallerGoesOn) {
    test::TempWorkDir dir;
    test::ScriptedPrompter prompter;
    test::writeFile(dir.file("x"), "");
    // A folder cannot be appended to.
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("KelvoraError.txt")));
    ErrorLog(0, "SerialPort", "lost");
    // Exactly one message box is shown, and ErrorLog then returns normally.
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.shown()[0].text, "Can not open error log file. ");
    EXPECT_EQ(prompter.shown()[0].caption, "Error");
    EXPECT_EQ(prompter.shown()[0].icon, MessageIcon::Error);
}
