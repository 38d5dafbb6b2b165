/*
 * Exercises the INI-style settings functions: readString and readInt look a key up in a section
 * without regard to case, and writeString and writeInt rewrite or add one line while keeping every
 * other byte of the file. Each test writes a file into a TempWorkDir, calls the profile functions,
 * then compares what comes back or what readFile sees on disk. The cases cover trimming, read
 * limits, quote removal, integer prefixes, missing files, line-ending preservation, refusal of
 * line breaks and NUL, and rereading the file only after it has changed.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/file_rename.h"
#include "platform/profile.h"
#include "support/temp_dir.h"

using namespace kelvora;
using kelvora::test::readFile;
using kelvora::test::writeFile;

namespace {
// CRLF lines with a comment line, padded key and value, a blank line between sections and integer
// values that are whole, partly numeric, non-numeric and negative; the write tests build their
// expected text from this string, so editing it changes those expectations too.
const char* kSample = "; settings\r\n"
                      "[Serial Interface]\r\n"
                      "Port =  COM2  \r\n"
                      "MCU=log\r\n"
                      "\r\n"
                      "[logo]\r\n"
                      "duration=12abc\r\n"
                      "bad=abc\r\n"
                      "neg=-7\r\n";
}

// maxLen is the read limit applied to whatever is returned, the stored value or the fallback
// alike.
struct StringCase {
    const char* section;
    const char* key;
    const char* fallback;
    size_t maxLen;
    const char* expected;
};

TEST(Profile, ReadsStrings) {
    test::TempWorkDir dir;
    const std::string ini = dir.file("k.INI");
    writeFile(ini, kSample);
    // "Port =  COM2  " reads as COM2 because blanks around both key and value are dropped; with
    // limit 3 it is cut to "COM", and with limit 2 the fallback "NO PORT" becomes "NO".
    const StringCase cases[] = {
        {"serial interface", "port", "x", 7, "COM2"}, // case-insensitive, trimmed
        {"SERIAL INTERFACE", "MCU", "x", 7, "log"},
        {"serial interface", "Port", "x", 3, "COM"}, // cut to the read limit
        {"serial interface", "missing", "NO PORT", 7, "NO PORT"},
        {"serial interface", "missing", "NO PORT", 2, "NO"}, // the default is cut too
        {"nosuch", "Port", "d", 7, "d"},
        {"logo", "Port", "d", 7, "d"}, // key of another section
    };
    for (const auto& c : cases)
        EXPECT_EQ(profile::readString(ini, c.section, c.key, c.fallback, c.maxLen), c.expected)
            << c.section << "/" << c.key;
}

TEST(Profile, OnePairOfMatchingDoubleQuotesIsDropped) {
    test::TempWorkDir dir;
    const std::string ini = dir.file("q.INI");
    writeFile(ini, "[paths]\r\n"
                   "history=\"D:\\kel patients\\\"\r\n"
                   "padded=\"  two blanks  \"\r\n"
                   "one=\"\r\n"
                   "empty=\"\"\r\n"
                   "inner=a \"b\" c\r\n"
                   "twice=\"\"x\"\"\r\n"
                   "mixed=\"x'\r\n");
    // A value loses its quotes only when it is at least two characters long and both ends are
    // double quotes: "one" holds a lone quote and stays, "twice" loses only its outer pair,
    // "mixed" ends in a single quote and stays, and the blanks inside "padded" survive.
    const StringCase cases[] = {
        // One pair of matching double quotes around a value is dropped, nothing else.
        {"paths", "history", "d", 199, "D:\\kel patients\\"},
        {"paths", "padded", "d", 199, "  two blanks  "},
        {"paths", "one", "d", 199, "\""},
        {"paths", "empty", "d", 199, ""},
        {"paths", "inner", "d", 199, "a \"b\" c"},
        {"paths", "twice", "d", 199, "\"x\""},
        {"paths", "mixed", "d", 199, "\"x'"},
        {"paths", "missing", "\"q\"", 199, "\"q\""}, // a default is taken as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(profile::readString(ini, c.section, c.key, c.fallback, c.maxLen), c.expected) << c.key;
}

TEST(Profile, ReadsIntegers) {
    test::TempWorkDir dir;
    const std::string ini = dir.file("k.INI");
    writeFile(ini, kSample);
    struct {
        const char* key;
        int expected;
    } cases[] = {{"duration", 12}, {"bad", 0}, {"neg", -7}, {"absent", 5}};
    for (const auto& c : cases) EXPECT_EQ(profile::readInt(ini, "logo", c.key, 5), c.expected) << c.key;
}

// A file that does not exist reads as if it held no keys, so every lookup returns its fallback.
TEST(Profile, MissingFileHasNoKeys) {
    test::TempWorkDir dir;
    EXPECT_EQ(profile::readString(dir.file("none.INI"), "a", "b", "def", 10), "def");
    EXPECT_EQ(profile::readInt(dir.file("none.INI"), "a", "b", 42), 42);
}

TEST(Profile, WriteReplacesOneValueAndKeepsEverythingElse) {
    test::TempWorkDir dir;
    const std::string ini = dir.file("k.INI");
    writeFile(ini, kSample);
    // The section is found despite the differing case, and the key is written back spelled as
    // passed here.
    ASSERT_TRUE(profile::writeString(ini, "SERIAL interface", "PORT", "<none>"));
    std::string expected = kSample;
    expected.replace(expected.find("Port =  COM2  "), 14, "PORT=<none>");
    EXPECT_EQ(readFile(ini), expected);
}

TEST(Profile, WriteAddsKeyToItsSectionAndMissingSectionAtTheEnd) {
    test::TempWorkDir dir;
    const std::string ini = dir.file("k.INI");
    writeFile(ini, kSample);
    ASSERT_TRUE(profile::writeInt(ini, "serial interface", "Speed", 9600));
    ASSERT_TRUE(profile::writeString(ini, "backups", "enabled", "auto"));
    const std::string text = readFile(ini);
    // A new key goes after the last key of its section, ahead of the blank line that separates it
    // from [logo].
    EXPECT_NE(text.find("MCU=log\r\nSpeed=9600\r\n\r\n[logo]"), std::string::npos) << text;
    // A section that does not exist yet is appended after the file's last line, together with its
    // key.
    EXPECT_NE(text.find("neg=-7\r\n[backups]\r\nenabled=auto\r\n"), std::string::npos) << text;
    EXPECT_EQ(profile::readInt(ini, "serial interface", "speed", 0), 9600);
}

// The line ending follows the existing file, so an LF file stays LF; a file created by the write
// gets CRLF lines.
TEST(Profile, LfFilesStayLfAndNewFilesAreCrlf) {
    test::TempWorkDir dir;
    writeFile(dir.file("lf.INI"), "[a]\nk=1\n");
    ASSERT_TRUE(profile::writeString(dir.file("lf.INI"), "a", "k", "2"));
    EXPECT_EQ(readFile(dir.file("lf.INI")), "[a]\nk=2\n");
    ASSERT_TRUE(profile::writeString(dir.file("new.INI"), "serial interface", "Port", "COM1"));
    EXPECT_EQ(readFile(dir.file("new.INI")), "[serial interface]\r\nPort=COM1\r\n");
}

TEST(Profile, KeepsWindows1252BytesUnchanged) {
    test::TempWorkDir dir;
    const std::string ini = dir.file("k.INI");
    // Bytes above 0x7F pass through unchanged in both the key and the file, while the lookup below
    // still ignores case in the ASCII letters.
    ASSERT_TRUE(profile::writeString(ini, "dialogs", "About Kelvora\xAE", "1 2 3 4"));
    EXPECT_EQ(profile::readString(ini, "dialogs", "about kelvora\xAE", "", 31), "1 2 3 4");
    EXPECT_EQ(readFile(ini), "[dialogs]\r\nAbout Kelvora\xAE=1 2 3 4\r\n");
}

TEST(Profile, WriteToUnwritableFolderFails) {
    // A file under a folder that cannot be created under /proc makes the write return false
    // instead of throwing.
    EXPECT_FALSE(profile::writeString("/proc/kelvora-nowhere/k.INI", "a", "b", "c"));
}

// A line break or NUL in what is written would start a line of its own: COM2 would read the
// device smuggled in after COM1's.
TEST(Profile, WriterRefusesLineBreaksAndNul) {
    test::TempWorkDir dir;
    const std::string ini = dir.file("k.INI");
    writeFile(ini, "[serial devices]\r\nCOM1=/dev/ttyS0\r\n");
    struct Case {
        std::string section, key, value;
    };
    const Case cases[] = {
        {"serial devices", "COM1", "/dev/ttyUSB0\nCOM2=/dev/sda"},
        {"serial devices", "COM1", "/dev/ttyUSB0\rCOM2=/dev/sda"},
        {"serial devices", "COM1", std::string("/dev/ttyUSB0\0COM2=/dev/sda", 26)},
        {"serial devices", "COM2=/dev/sda\nCOM1", "x"},
        {"serial devices]\n[printer", "device", "x"},
    };
    for (const Case& c : cases) {
        // errno is cleared before each call so the check below sees the value set by this call and
        // not one left over from an earlier case.
        errno = 0;
        EXPECT_FALSE(profile::writeString(ini, c.section, c.key, c.value)) << c.key;
        EXPECT_EQ(errno, EINVAL);
    }
    // Every refused write left the file untouched, so no COM2 line was ever smuggled in.
    EXPECT_EQ(readFile(ini), "[serial devices]\r\nCOM1=/dev/ttyS0\r\n");
    EXPECT_EQ(profile::readString(ini, "serial devices", "COM2", "none", 99), "none");
}

namespace {
// Bytes this process has read from files so far.
long long bytesRead() {
    // /proc/self/io lists "name: value" pairs, and rchar counts the bytes this process has read so
    // far; -1 is returned when no rchar field is found.
    std::ifstream io("/proc/self/io");
    std::string field;
    long long value = 0;
    while (io >> field >> value)
        if (field == "rchar:") return value;
    return -1;
}

void ageFile(const std::string& file) {
    std::error_code ec;
    // Setting the modification time an hour back means a rewrite moments later leaves the file
    // with a clearly different time from the one it had when first read.
    std::filesystem::last_write_time(
        file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1), ec);
    ASSERT_FALSE(ec) << ec.message();
}
} // namespace

// Settings are read key by key; a large file is read once, and again only once it has changed.
TEST(Profile, FileIsReadOnceUntilItChanges) {
    test::TempWorkDir dir;
    const std::string ini = dir.file("k.INI");
    // With 1 MiB of filler, eleven full reads would exceed 11 MiB, while the bound of 2 << 20
    // bytes leaves room for about one read plus slack.
    const std::string filler(1 << 20, 'x');
    writeFile(ini, "[a]\r\nk=1\r\nlong=" + filler + "\r\n");
    ageFile(ini);
    const long long before = bytesRead();
    for (int i = 0; i < 11; ++i) EXPECT_EQ(profile::readInt(ini, "a", "k", 0), 1);
    EXPECT_LT(bytesRead() - before, 2 << 20);

    // Replaced by another writer (a new file renamed over it), then edited in place.
    writeFile(dir.file("other"), "[a]\r\nk=2\r\nlong=" + filler + "\r\n");
    // The replacement is aged as well, so its modification time lies close to that of the file it
    // replaces, and the read after the rename must still return 2.
    ageFile(dir.file("other"));
    ASSERT_EQ(renameOver(dir.file("other"), ini), 0); // the C library's rename replaces nothing on Windows
    EXPECT_EQ(profile::readInt(ini, "a", "k", 0), 2);
    // An in-place rewrite by another writer and a write through writeInt must each be seen by the
    // very next read.
    writeFile(ini, "[a]\r\nk=3\r\nlong=" + filler + "\r\n");
    EXPECT_EQ(profile::readInt(ini, "a", "k", 0), 3);
    ASSERT_TRUE(profile::writeInt(ini, "a", "k", 4));
    EXPECT_EQ(profile::readInt(ini, "a", "k", 0), 4);
}
