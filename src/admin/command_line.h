#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "admin/output_format.h"

// "kelvora-admin [--practice DIR] [--settings FILE] COMMAND [ARGUMENTS] [OPTIONS]": the options
// may stand anywhere after the program's name; "--name=value" and "--name value" both work.
namespace kelvora::admin {

struct CommandLine {
    std::string command; // "" with --help alone
    std::vector<std::string> arguments;
    std::map<std::string, std::string> values; // options with a value, by name without "--"
    std::set<std::string> flags;               // options without one
    OutputFormat format = OutputFormat::Text;
    bool help = false;
    bool has(const std::string& flag) const { return flags.count(flag) > 0; }
    std::string value(const std::string& name) const {
        const auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    }
};

// Parses argv; false with `error` set when an option is unknown to the command or lacks its value.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error);

// The help text of a command ("" for the tool as a whole).
std::string helpText(const std::string& command);

} // namespace kelvora::admin
