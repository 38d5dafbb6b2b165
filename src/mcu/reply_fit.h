#pragma once
#include <string>

namespace kelvora {

// What a complete message (prompt included) can be to the command waiting for its reply.
enum class ReplyFit {
    Own,     // the command's answer: its reply code (or the codes the MCU answers it with), the
             // prompt alone, or a rejection ("ER0:ERROR COMMAND")
    StandIn, // a hardware error ("ER"), the lock report ("SL") or the suspect-head reply ("SU"):
             // the MCU may answer any command with it, and may also send it on its own
    Report,  // anything else (a status or clock report that met the command on the line)
};
ReplyFit replyFit(const std::string& command, const std::string& message);

// Whether `message` carries the command's own reply code (or one it is answered with); the
// prompt alone and rejections do not.
bool carriesReplyCode(const std::string& command, const std::string& message);

// The message without one leading ">" (left from an earlier prompt).
std::string withoutLeadingPrompt(const std::string& message);

} // namespace kelvora
