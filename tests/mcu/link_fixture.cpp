#include "link_fixture.h"

#include "mcu/reader_thread.h"
#include "shell/app_ini.h"
#include "shell/exit_path.h"

namespace kelvora::test {

void LinkTest::SetUp() {
    resetMcuLink();
    clearReplyHandlers();
    resetExitPath();
    ASSERT_TRUE(sim.start());
    writeIniString(ini::Com1Device.section, ini::Com1Device.key, sim.devicePath());
    writeIni(ini::Port, "COM1");
}

void LinkTest::TearDown() {
    resetMcuLink();
    clearReplyHandlers();
    resetExitPath();
    ui.runPending();
}

void LinkTest::openLink() {
    SelectMcuPort();
    ASSERT_TRUE(mcuPortOpen());
    sim.clearLog();
}

void LinkTest::record(const std::string& code) {
    registerReplyHandler(
        code, [this, code](int, const std::string& arg) { dispatched.push_back(code + "|" + arg); });
}

std::vector<std::string> LinkTest::texts() const {
    std::vector<std::string> out;
    for (const auto& m : prompter.shown()) out.push_back(m.text);
    return out;
}

} // namespace kelvora::test
