/*
 * Splits one message from the reader into the reports it holds, each tagged for the trace. The
 * checks run in a fixed order, so a rejection yields nothing, a missing head wins over other
 * errors, ER0 wins over ER4, and any error wins over ST.
 */
#include "mcu/reader_thread.h"

namespace kelvora {
namespace {
bool contains(const std::string& s, const char* what) {
    return s.find(what) != std::string::npos;
}
// Callers check contains first, so the marker is always found.
std::string from(const std::string& s, const char* marker) {
    return s.substr(s.find(marker));
}
} // namespace

std::vector<ReportPiece> splitReport(const std::string& message) {
    std::vector<ReportPiece> out;
    // Rejections belong to WriteRead.
    if (contains(message, "ER0:ERROR COMMAND RECEIVED")) return out;
    if (contains(message, "HEAD NOT PLUGGED IN")) {
        if (message.size() > 24) {
            const std::string before = message.substr(0, message.find("ER0"));
            if (!before.empty()) out.push_back({before, "ThreadCorrect"});
        }
        if (contains(message, "ST")) out.push_back({from(message, "ST"), "ThreadCorrect"});
        return out;
    }
    if (contains(message, "ER0")) {
        const std::string er0 = from(message, "ER0");
        out.push_back({er0, "ThreadReadER"});
        if (contains(er0, "ER4")) out.push_back({from(er0, "ER4"), "ThreadReadER"});
        return out;
    }
    if (contains(message, "ER4")) {
        out.push_back({from(message, "ER4"), "ThreadReadER"});
        return out;
    }
    // For example, 'ST01>TM5>' gives 'ST01>' as its first five characters and 'TM5>' from the TM
    // onward.
    if (contains(message, "ST") && message.size() > 5) {
        out.push_back({message.substr(0, 5), "ThreadCorrect"});
        if (contains(message, "TM")) out.push_back({from(message, "TM"), "ThreadCorrect"});
        return out;
    }
    out.push_back({message, ""});
    return out;
}

} // namespace kelvora
