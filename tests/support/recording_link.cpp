/*
 * Records each frame, and writeRead clears the reply first, so a command's reply can come only
 * from onCommand calling answer during that call.
 */
#include "recording_link.h"

namespace kelvora::test {

std::string RecordingLink::writeRead(const std::string& command) {
    reply.clear();
    frames.push_back(command);
    if (onCommand) onCommand(command);
    return reply;
}

void RecordingLink::writeRts() {
    frames.push_back("");
    if (onProbe) onProbe();
}

void RecordingLink::answer(const std::string& text) {
    reply = text;
    replies.dispatch(text);
}

} // namespace kelvora::test
