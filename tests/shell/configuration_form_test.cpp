/*
 * Tests the configuration form against an INI file that the fixture writes into a temporary
 * working folder before each test. Each test builds a form from services that record port saves,
 * refreshes and exits, changes settings, accepts, and checks the file's text, the recorded calls
 * and the prompts shown. Accept writes only changed settings and refuses unusable history paths
 * with an error and no writes. It asks about a restart when the port, or the device of the port in
 * use, changes.
 */
#include <gtest/gtest.h>

#include "shell/app_ini.h"
#include "shell/configuration_form.h"
#include "shell/string_table.h"
#include "support/configuration_fixture.h"
#include "support/file_size_limit.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

using namespace kelvora;

namespace {

// The settings a test starts from, in the file's own words.
const char* kSettings = "[serial interface]\n"
                        "Port=COM1\n"
                        "[records]\n"
                        "no comment=0\n"
                        "[backups]\n"
                        "enabled=prompt\n"
                        "[paths]\n"
                        "history=patients\\\n"
                        "[preferences]\n"
                        "ebc=1\n"
                        "[serial devices]\n"
                        "COM1=/dev/ttyUSB0\n";

// Builds services that record into calls. With biColourAllowed false the form hides the bi-colour
// box.
ConfigurationServices services(test::ConfigurationCalls& calls, bool biColourAllowed = true) {
    return test::configurationServices(calls, biColourAllowed);
}

class ConfigurationFormTest : public ::testing::Test {
protected:
    // Every test starts from kSettings, so a test that loops must write the file back itself.
    void SetUp() override { test::writeFile(IniPath(), kSettings); }
    std::string settings() const { return test::readFile(IniPath()); }

    test::TempWorkDir dir;
    test::ScriptedPrompter prompter;
    test::ConfigurationCalls calls;
};

} // namespace

// The stored COM1 opens as port 1 with its mapped device, and unmapped ports show the system
// default. The box is shown and ticked since ebc=1, and accept starts disabled because nothing has
// changed.
TEST_F(ConfigurationFormTest, OpensWithTheStoredValues) {
    ConfigurationForm form(services(calls));
    EXPECT_EQ(form.port(), 1u);
    EXPECT_EQ(form.portDevice(1), "/dev/ttyUSB0");
    EXPECT_EQ(form.portDevice(2), "/dev/ttyS1"); // the default mapping
    EXPECT_FALSE(form.commentsDisabled());
    EXPECT_EQ(form.backups(), BackupChoice::Prompt);
    EXPECT_EQ(form.historyPath(), "patients\\");
    EXPECT_TRUE(form.biColourVisible());
    EXPECT_TRUE(form.biColour());
    EXPECT_EQ(form.biColourLabel(), "Enable QX-B50");
    EXPECT_FALSE(form.acceptEnabled());
}

// Each choice is compared with its stored value, so setting it back disables accept again. The
// history path is the exception: any edit counts, even one that types the same text.
TEST_F(ConfigurationFormTest, AcceptIsOfferedOnlyForARealChange) {
    ConfigurationForm form(services(calls));
    form.setPort(2);
    EXPECT_TRUE(form.acceptEnabled());
    form.setPort(1);
    EXPECT_FALSE(form.acceptEnabled());
    form.setBackups(BackupChoice::Auto);
    EXPECT_TRUE(form.acceptEnabled());
    form.setBackups(BackupChoice::Prompt);
    form.setBiColour(false);
    EXPECT_TRUE(form.acceptEnabled());
    form.setBiColour(true);
    EXPECT_FALSE(form.acceptEnabled());
    form.setPortDevice(1, "/dev/ttyUSB1");
    EXPECT_TRUE(form.acceptEnabled());
    form.setPortDevice(1, "/dev/ttyUSB0");
    EXPECT_FALSE(form.acceptEnabled());
    form.setHistoryPath("patients\\"); // any edit of the path
    EXPECT_TRUE(form.acceptEnabled());
}

// A path edited back to its stored text is not written, and no prompt or port save happens. Only
// the comment line changes, and the refresh of existing records runs once.
TEST_F(ConfigurationFormTest, UnchangedPortAsksNothingAndWritesOnlyWhatChanged) {
    ConfigurationForm form(services(calls));
    form.setCommentsDisabled(true);
    form.setHistoryPath("patients\\"); // edited back to what it was
    ASSERT_EQ(form.accept(), ConfigurationForm::AcceptResult::Done);
    EXPECT_EQ(prompter.count(), 0u);
    EXPECT_TRUE(calls.savedPorts.empty());
    EXPECT_EQ(calls.existingRefreshes, 1);
    std::string expected = kSettings;
    // 12 is the length of the replaced text; only its final 0 becomes 1.
    expected.replace(expected.find("no comment=0"), 12, "no comment=1");
    EXPECT_EQ(settings(), expected);
}

TEST_F(ConfigurationFormTest, BackupChoiceIsStoredByName) {
    const std::pair<BackupChoice, const char*> cases[] = {{BackupChoice::None, "enabled=none"},
                                                          {BackupChoice::Auto, "enabled=auto"}};
    // SetUp runs once per test, so the file is restored after each choice.
    for (const auto& [choice, line] : cases) {
        ConfigurationForm form(services(calls));
        form.setBackups(choice);
        form.accept();
        EXPECT_NE(settings().find(line), std::string::npos) << line;
        test::writeFile(IniPath(), kSettings);
    }
}

// A trailing backslash is appended on accept, even to a path with forward slashes.
TEST_F(ConfigurationFormTest, PathWithoutTrailingBackslashIsStoredWithOne) {
    ConfigurationForm form(services(calls));
    form.setHistoryPath("/srv/clinic/patients");
    form.accept();
    EXPECT_EQ(readIni(ini::HistoryFolder), "/srv/clinic/patients\\");
}

// A port change saves the new port through the services and the INI, then shows a yes/no note
// about the restart, and exits only on yes. The prompter and calls are reset each round.
TEST_F(ConfigurationFormTest, PortChangeAsksAndExitsOnYes) {
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        prompter.clear();
        calls = {};
        ConfigurationForm form(services(calls));
        form.setPort(3);
        prompter.answer(answer);
        form.accept();
        ASSERT_EQ(prompter.count(), 1u);
        EXPECT_EQ(prompter.shown()[0].caption, "*** NOTE ***");
        EXPECT_EQ(prompter.shown()[0].buttons, MessageButtons::YesNo);
        EXPECT_NE(prompter.shown()[0].text.find("Serial port change takes effect next time"),
                  std::string::npos);
        EXPECT_EQ(calls.savedPorts, std::vector<unsigned>{3});
        EXPECT_EQ(calls.exits, answer == MessageAnswer::Yes ? 1 : 0);
        EXPECT_EQ(readIni(ini::Port), "COM3");
    }
}

// A port or device change that cannot be saved would take effect at no start: it is reported as
// every other setting is, and the restart is not offered. The settings cannot be saved under a
// file-size limit, which only POSIX has (a full volume would stand in for it on Windows).
#ifndef _WIN32
TEST_F(ConfigurationFormTest, PortChangeThatCannotBeSavedIsReportedNotAnnounced) {
    // Each change is accepted under a 16-byte file-size limit, so the INI write fails. Accept
    // still returns Done and leaves the file as it was, shows one message starting with string
    // 1706, and never exits.
    const std::function<void(ConfigurationForm&)> changes[] = {
        [](ConfigurationForm& f) { f.setPort(2); },
        [](ConfigurationForm& f) { f.setPortDevice(1, "/dev/ttyUSB1"); },
    };
    for (const auto& change : changes) {
        prompter.clear();
        calls = {};
        ConfigurationForm form(services(calls));
        change(form);
        {
            const test::FileSizeLimit full(16);
            EXPECT_EQ(form.accept(), ConfigurationForm::AcceptResult::Done);
        }
        EXPECT_EQ(settings(), kSettings);
        ASSERT_EQ(prompter.count(), 1u);
        EXPECT_EQ(prompter.shown()[0].text.rfind(LoadString(1706), 0), 0u) << prompter.shown()[0].text;
        EXPECT_EQ(calls.exits, 0);
    }
}
#endif

// Changing the device mapped to the port in use prompts once, as a port change does, though no
// port number is saved. Both new mappings are written.
TEST_F(ConfigurationFormTest, NewDeviceOfThePortInUseIsWrittenAndAsksLikeAPortChange) {
    ConfigurationForm form(services(calls));
    form.setPortDevice(1, "/dev/ttyUSB1");
    form.setPortDevice(2, "/dev/ttyUSB0");
    prompter.answer(MessageAnswer::No);
    form.accept();
    EXPECT_EQ(prompter.count(), 1u);
    EXPECT_TRUE(calls.savedPorts.empty());
    EXPECT_EQ(readIniString("serial devices", "COM1", "", 199), "/dev/ttyUSB1");
    EXPECT_EQ(readIniString("serial devices", "COM2", "", 199), "/dev/ttyUSB0");
}

// A mapped device that the scan does not find still leads its port's choices, so the current
// mapping stays visible, while deviceFound reports it absent.
TEST_F(ConfigurationFormTest, AVanishedDeviceStaysOfferedAsTheCurrentMapping) {
    test::writeFile(IniPath(), "[serial devices]\nCOM2=/dev/ttyUSB7\n");
    ConfigurationForm form(services(calls));
    const auto choices = form.deviceChoices(2);
    ASSERT_FALSE(choices.empty());
    EXPECT_EQ(choices.front(), "/dev/ttyUSB7");
    EXPECT_FALSE(form.deviceFound("/dev/ttyUSB7"));
    EXPECT_TRUE(form.deviceFound("/dev/ttyUSB1"));
}

// The services' deviceExists decides whether a mapped device outside the scan is found.
TEST_F(ConfigurationFormTest, AMappedDeviceOutsideTheScanIsFoundWhenItIsThere) {
    test::writeFile(IniPath(), "[serial devices]\nCOM1=/run/kelvora/mcu-tty\n");
    auto s = services(calls);
    s.deviceExists = [](const std::string& d) { return d == "/run/kelvora/mcu-tty"; };
    ConfigurationForm form(s);
    EXPECT_EQ(form.deviceChoices(1).front(), "/run/kelvora/mcu-tty");
    EXPECT_TRUE(form.deviceFound("/run/kelvora/mcu-tty"));
    EXPECT_FALSE(form.deviceFound("/dev/ttyUSB9"));
}

// When bi-colour is not allowed, the box is hidden and unticked, yet accepting another change
// leaves ebc at 1 in the file.
TEST_F(ConfigurationFormTest, OldMcuHidesTheBiColourBoxAndLeavesEbcAlone) {
    ConfigurationForm form(services(calls, /*biColourAllowed=*/false));
    EXPECT_FALSE(form.biColourVisible());
    EXPECT_FALSE(form.biColour());
    form.setCommentsDisabled(true); // some other change, so Accept writes
    form.accept();
    EXPECT_EQ(readIni(ini::BiColourEnabled), 1);
}

// Swpp at 0 hides and unticks the box even when the services allow bi-colour.
TEST_F(ConfigurationFormTest, SwppOffHidesTheBox) {
    writeIni(ini::Swpp, 0);
    ConfigurationForm form(services(calls));
    EXPECT_FALSE(form.biColourVisible());
    EXPECT_FALSE(form.biColour());
}

TEST_F(ConfigurationFormTest, BiColourBoxWritesEbc) {
    ConfigurationForm form(services(calls));
    form.setBiColour(false);
    form.accept();
    EXPECT_EQ(readIni(ini::BiColourEnabled), 0);
}

// Each unusable path makes accept return Refused with one error message, and the port and comment
// changes made in the same form are not written either. The last case shows that 198 characters
// pass, since they make 199 with the added backslash.
TEST_F(ConfigurationFormTest, UnusablePathsAreRefusedAndNothingIsWritten) {
    const std::pair<std::string, bool> cases[] = {
        {std::string(199, 'p'), true}, // 200 with its "\": would be cut on reading
        {"", true},                    // no folder at all
        {"pati\nents", true},          // a line break would end the value
        {"Patienten\xC3", false},      // a character the settings' text cannot hold
    };
    for (const auto& [path, lossless] : cases) {
        prompter.clear();
        ConfigurationForm form(services(calls));
        form.setPort(2);
        form.setCommentsDisabled(true);
        // The second argument false marks a path the settings file's text cannot hold.
        form.setHistoryPath(path, lossless);
        EXPECT_EQ(form.accept(), ConfigurationForm::AcceptResult::Refused);
        ASSERT_EQ(prompter.count(), 1u);
        EXPECT_EQ(prompter.shown()[0].icon, MessageIcon::Error);
        EXPECT_EQ(settings(), kSettings);
        EXPECT_TRUE(calls.savedPorts.empty());
    }
    ConfigurationForm form(services(calls));
    form.setHistoryPath(std::string(198, 'p'));
    EXPECT_EQ(form.accept(), ConfigurationForm::AcceptResult::Done);
    EXPECT_EQ(readIni(ini::HistoryFolder), std::string(198, 'p') + "\\");
}
