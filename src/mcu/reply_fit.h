#pragma once
#include <string>

namespace kelvora {

// Whether `message` (a complete message, prompt included) can be the MCU's answer to `command`:
// the prompt alone, the command's own reply code (or the codes the MCU answers it with), a
// rejection or hardware error ("ER"), the lock report ("SL") or the suspect-head reply ("SU").
// Anything else (a status or clock report) is a report that met the command on the line.
bool replyFits(const std::string& command, const std::string& message);

// The message without one leading ">" (left from an earlier prompt).
std::string withoutLeadingPrompt(const std::string& message);

} // namespace kelvora
