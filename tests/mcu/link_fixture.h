#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcu/mcu_link.h"
#include "mcu/reply_table.h"
#include "mcu_simulator.h"
#include "support/queued_ui_thread.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace kelvora::test {

// A simulated MCU on a pseudo-terminal mapped as "COM1", a scripted prompter and a queued UI
// thread; the link is reset before and after.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Greets the simulator; the frames of the greeting are then forgotten.
    void openLink();
    // Records every dispatch of `code` as "code|argument".
    void record(const std::string& code);
    std::string errorLog() const { return readFile(dir.file("KelvoraError.txt")); }
    std::vector<std::string> texts() const;

    TempWorkDir dir;
    ScriptedPrompter prompter;
    QueuedUiThread ui;
    sim::McuSimulator sim;
    std::vector<std::string> dispatched;
};

} // namespace kelvora::test
