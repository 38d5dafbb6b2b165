#include "link_fixture.h"

#include "shell/app_ini.h"

namespace kelvora::test {

void LinkTest::SetUp() {
    ASSERT_TRUE(sim.start());
    writeIniString(ini::Com1Device.section, ini::Com1Device.key, sim.devicePath());
    writeIni(ini::Port, "COM1");
}

void LinkTest::TearDown() {
    link->stopReader();
    ui.runPending();
}

void LinkTest::renewLink() {
    ui.runPending();
    link = std::make_unique<SerialMcuLink>();
}

void LinkTest::openLink() {
    link->selectPort();
    ASSERT_TRUE(link->portOpen());
    // The greeting's last frame, "ET", has no reply: the link does not wait for the unit to read it.
    ASSERT_TRUE(sim.waitForFrame("ET", std::chrono::seconds(10)));
    sim.clearLog();
}

void LinkTest::record(const std::string& code) {
    link->registerReplyHandler(
        code, [this, code](int, const std::string& arg) { dispatched.push_back(code + "|" + arg); });
}

std::vector<std::string> LinkTest::texts() const {
    std::vector<std::string> out;
    for (const auto& m : prompter.shown()) out.push_back(m.text);
    return out;
}

} // namespace kelvora::test
