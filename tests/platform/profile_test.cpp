#include <gtest/gtest.h>

#include "platform/profile.h"
#include "support/temp_dir.h"

using namespace kelvora;
using kelvora::test::readFile;
using kelvora::test::writeFile;

namespace {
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

TEST(Profile, MissingFileHasNoKeys) {
    test::TempWorkDir dir;
    EXPECT_EQ(profile::readString(dir.file("none.INI"), "a", "b", "def", 10), "def");
    EXPECT_EQ(profile::readInt(dir.file("none.INI"), "a", "b", 42), 42);
}

TEST(Profile, WriteReplacesOneValueAndKeepsEverythingElse) {
    test::TempWorkDir dir;
    const std::string ini = dir.file("k.INI");
    writeFile(ini, kSample);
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
    EXPECT_NE(text.find("MCU=log\r\nSpeed=9600\r\n\r\n[logo]"), std::string::npos) << text;
    EXPECT_NE(text.find("neg=-7\r\n[backups]\r\nenabled=auto\r\n"), std::string::npos) << text;
    EXPECT_EQ(profile::readInt(ini, "serial interface", "speed", 0), 9600);
}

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
    ASSERT_TRUE(profile::writeString(ini, "dialogs", "About Kelvora\xAE", "1 2 3 4"));
    EXPECT_EQ(profile::readString(ini, "dialogs", "about kelvora\xAE", "", 31), "1 2 3 4");
    EXPECT_EQ(readFile(ini), "[dialogs]\r\nAbout Kelvora\xAE=1 2 3 4\r\n");
}

TEST(Profile, WriteToUnwritableFolderFails) {
    EXPECT_FALSE(profile::writeString("/proc/kelvora-nowhere/k.INI", "a", "b", "c"));
}
