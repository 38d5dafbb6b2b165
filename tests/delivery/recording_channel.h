#pragma once
#include <functional>
#include <string>
#include <vector>

#include "delivery/mcu_channel.h"

namespace kelvora::test {

// Stands in for the serial link: records every frame ("" for a probe) and can answer a
// command by dispatching a reply, as the link would.
class RecordingChannel : public McuChannel {
public:
    RecordingChannel();  // installs itself
    ~RecordingChannel(); // uninstalls itself

    void writeRead(const std::string& command) override;
    void writeRts() override { frames.push_back(""); }
    bool portOpen() override { return open; }
    bool biColourAllowed() override { return biColour; }
    void startReader() override { reader = true; }
    void stopReader() override { reader = false; }
    bool readerRunning() override { return reader; }

    std::vector<std::string> frames;
    bool open = true;
    bool biColour = true;
    bool reader = false;
    // Called for every command, e.g. to answer "SP" with an "SP" report.
    std::function<void(const std::string&)> onCommand;
};

} // namespace kelvora::test
