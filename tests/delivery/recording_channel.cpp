/*
 * Installs itself as the MCU channel for its lifetime and records each command before passing it
 * to onCommand.
 */
#include "recording_channel.h"

namespace kelvora::test {

RecordingChannel::RecordingChannel() {
    setMcuChannel(this);
}

RecordingChannel::~RecordingChannel() {
    setMcuChannel(nullptr);
}

void RecordingChannel::writeRead(const std::string& command) {
    frames.push_back(command);
    if (onCommand) onCommand(command);
}

} // namespace kelvora::test
