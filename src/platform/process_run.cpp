/*
 * Builds a Windows command line from an argument vector, quoting each argument so that the C
 * runtime's parsing gives it back unchanged; a plain argument passes as it is.
 */
#include "platform/process_run.h"

namespace kelvora {
namespace {

std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
    std::string out = "\"";
    for (auto it = argument.begin();; ++it) {
        std::size_t backslashes = 0;
        while (it != argument.end() && *it == '\\') {
            ++it;
            ++backslashes;
        }
        if (it == argument.end()) {
            out.append(backslashes * 2, '\\');
            break;
        }
        out.append(*it == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        out.push_back(*it);
    }
    out.push_back('"');
    return out;
}

} // namespace

std::string windowsCommandLine(const std::vector<std::string>& arguments) {
    std::string command;
    for (const std::string& a : arguments) {
        if (!command.empty()) command.push_back(' ');
        command += quoted(a);
    }
    return command;
}

} // namespace kelvora
