#include "mcu/serial_link.h"

#include "mcu/exchange.h"
#include "mcu/reader_thread.h"

namespace kelvora {

SerialMcuLink::~SerialMcuLink() {
    stopReaderThread(s_);
    s_.port.close();
}

std::string SerialMcuLink::writeRead(const std::string& command) {
    return kelvora::writeRead(s_, command);
}

void SerialMcuLink::writeRts() {
    kelvora::writeRts(s_);
}

bool SerialMcuLink::registerReplyHandler(const std::string& code, ReplyHandler handler) {
    return s_.replies.registerHandler(code, std::move(handler));
}

void SerialMcuLink::startReader() {
    startReaderThread(s_);
}

void SerialMcuLink::stopReader() {
    stopReaderThread(s_);
    // What the reader took off the line belongs to the run it watched: handled now, before
    // whatever the caller does next, never after the run's end.
    dispatchQueuedReports(s_);
}

void SerialMcuLink::selectPort() {
    openPort(readMcuPortSettings());
}

void SerialMcuLink::openPort(const McuPortSettings& settings) {
    openMcuPort(s_, settings);
}

void SerialMcuLink::closePort() {
    closeMcuPort(s_);
}

} // namespace kelvora
