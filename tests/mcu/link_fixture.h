#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mcu/reply_table.h"
#include "mcu/serial_link.h"
#include "mcu_simulator.h"
#include "support/queued_ui_thread.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace kelvora::test {

// A simulated MCU on a pseudo-terminal mapped as "COM1", a scripted prompter and a queued UI
// thread, and a link of its own (not yet opened).
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new link in place of the old one (closed without a word to the MCU).
    void renewLink();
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
    std::unique_ptr<SerialMcuLink> link = std::make_unique<SerialMcuLink>();
};

} // namespace kelvora::test
