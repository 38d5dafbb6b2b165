#include "mcu/reply_fit.h"

#include <algorithm>
#include <array>

namespace kelvora {
namespace {

bool startsWith(const std::string& s, const char* what) {
    return s.rfind(what, 0) == 0;
}

// Commands the MCU answers under another code.
struct OtherCodes {
    const char* command;
    // Unused slots are null (the EN row fills only one), so the match below skips null entries.
    std::array<const char*, 6> codes;
};
constexpr OtherCodes kOtherCodes[] = {
    {"EN", {"ST"}},
    {"HC", {"AL", "LN", "LF", "IN", "OI", "HC"}},
    {"DD", {"AL", "LN", "LF", "IN", "OI", "HC"}},
};

} // namespace

std::string withoutLeadingPrompt(const std::string& message) {
    return !message.empty() && message.front() == '>' ? message.substr(1) : message;
}

bool carriesReplyCode(const std::string& command, const std::string& message) {
    const std::string text = withoutLeadingPrompt(message);
    if (text.empty() || text == ">") return false;
    // For example, command 'HC05' with message '>AL12>' gives text 'AL12>', which lacks 'HC', but
    // the HC row lists 'AL', so the message counts.
    const std::string code = command.substr(0, 2);
    if (startsWith(text, code.c_str())) return true;
    for (const OtherCodes& other : kOtherCodes) {
        if (code != other.command) continue;
        return std::any_of(other.codes.begin(), other.codes.end(),
                           [&](const char* c) { return c && startsWith(text, c); });
    }
    return false;
}

ReplyFit replyFit(const std::string& command, const std::string& message) {
    const std::string text = withoutLeadingPrompt(message);
    if (text.empty() || text == ">") return ReplyFit::Own;
    if (text.find("ER0:ERROR COMMAND") != std::string::npos) return ReplyFit::Own;
    // What "EF" gets back is not fixed; only its prompt matters.
    if (command.rfind("EF", 0) == 0) return ReplyFit::Own;
    if (carriesReplyCode(command, message)) return ReplyFit::Own;
    for (const char* any : {"ER", "SL", "SU"})
        if (startsWith(text, any)) return ReplyFit::StandIn;
    return ReplyFit::Report;
}

} // namespace kelvora
