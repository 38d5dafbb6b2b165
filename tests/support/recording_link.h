#pragma once
#include <functional>
#include <string>
#include <vector>

#include "mcu/mcu_link.h"

namespace kelvora::test {

// Stands in for the serial link: records every frame ("" for a probe) and can answer a command,
// e.g. by dispatching a reply through its table, as the link would.
class RecordingLink : public McuLink {
public:
    std::string writeRead(const std::string& command) override;
    void writeRts() override;
    const std::string& lastReply() const override { return reply; }
    bool portOpen() const override { return open; }
    unsigned versionMajor() const override { return major; }
    unsigned versionMinor() const override { return minor; }
    bool biColourAllowed() const override { return biColour; }
    bool registerReplyHandler(const std::string& code, ReplyHandler handler) override {
        return replies.registerHandler(code, std::move(handler));
    }
    void startReader() override { reader = true; }
    void stopReader() override { reader = false; }
    bool readerRunning() const override { return reader; }

    // Dispatches `text` through the registered handlers and makes it the last reply.
    void answer(const std::string& text);

    std::vector<std::string> frames;
    bool open = true;
    bool biColour = true;
    bool reader = false;
    unsigned major = 3;
    unsigned minor = 44;
    std::string reply;
    ReplyTable replies;
    // Called for every command, e.g. to answer "SP" with an "SP" report.
    std::function<void(const std::string&)> onCommand;
    std::function<void()> onProbe;
};

} // namespace kelvora::test
