#pragma once
#include <string>

// What treatment delivery needs of the serial link. The program uses the real link; tests put a
// recorder in its place so the exact frames can be checked without a device.
namespace kelvora {

class McuChannel {
public:
    virtual ~McuChannel() = default;
    virtual void writeRead(const std::string& command) = 0;
    virtual void writeRts() = 0;
    virtual bool portOpen() = 0;
    virtual bool biColourAllowed() = 0;
    virtual void startReader() = 0;
    virtual void stopReader() = 0;
    virtual bool readerRunning() = 0;
};

// The channel in use: the serial link unless another was installed.
McuChannel& mcuChannel();
// Installs `channel` (nullptr restores the serial link).
void setMcuChannel(McuChannel* channel);

} // namespace kelvora
