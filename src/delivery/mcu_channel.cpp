/*
 * Sends treatment delivery's link calls through one switchable channel. By default this is a
 * stateless adapter that passes each call on to the serial-link free functions; otherwise it is
 * whatever setMcuChannel installed.
 */
#include "delivery/mcu_channel.h"

#include "mcu/mcu_link.h"
#include "mcu/reader_thread.h"

namespace kelvora {
namespace {

class LinkChannel : public McuChannel {
public:
    void writeRead(const std::string& command) override { WriteRead(command); }
    void writeRts() override { WriteRTS(); }
    bool portOpen() override { return mcuPortOpen(); }
    bool biColourAllowed() override { return kelvora::biColourAllowed(); }
    void startReader() override { StartReaderThread(); }
    void stopReader() override { StopReaderThread(); }
    bool readerRunning() override { return kelvora::readerRunning(); }
};

LinkChannel gLink;
McuChannel* gChannel = nullptr;

} // namespace

McuChannel& mcuChannel() {
    // An installed channel is used in place of the adapter. The caller keeps ownership of it, and
    // it must stay alive until it is removed again with nullptr.
    return gChannel ? *gChannel : gLink;
}

void setMcuChannel(McuChannel* channel) {
    gChannel = channel;
}

} // namespace kelvora
