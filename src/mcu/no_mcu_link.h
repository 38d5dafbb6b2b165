#pragma once
#include "mcu/mcu_link.h"

namespace kelvora {

// A link without an MCU: commands go nowhere, the port counts as closed. It holds nothing.
class NoMcuLink final : public McuLink {
public:
    std::string writeRead(const std::string&) override { return {}; }
    void writeRts() override {}
    const std::string& lastReply() const override { return empty_; }
    bool portOpen() const override { return false; }
    unsigned versionMajor() const override { return 0; }
    unsigned versionMinor() const override { return 0; }
    bool biColourAllowed() const override { return true; }
    bool registerReplyHandler(const std::string&, ReplyHandler) override { return false; }
    void startReader() override {}
    void stopReader() override {}
    bool readerRunning() const override { return false; }

private:
    const std::string empty_;
};

} // namespace kelvora
