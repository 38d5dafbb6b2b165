/*
 * Parses argv into a CommandLine in two passes. The first pass finds the command word, skipping
 * the values of common options written apart. The second pass then checks every option against
 * that command's value options and flags, and gathers the remaining words as arguments. Options
 * may come before or after the command, and everything after "--" is taken as arguments unchanged.
 * The --format value is turned into an OutputFormat only once all words are read. helpText looks
 * up the same command table.
 */
#include "admin/command_line.h"

#include "admin/admin_texts.h"

namespace kelvora::admin {
namespace {

// One row per command: the command's name, the id of its help text, the options that take a value
// and the options that stand alone. The common values apply to every command in addition.
struct CommandOptions {
    const char* command;
    int help;
    std::set<std::string> values;
    std::set<std::string> flags;
};

// A function-local static, built on the first call and shared by find and helpText.
const std::vector<CommandOptions>& commands() {
    static const std::vector<CommandOptions> kCommands = {
        {"patients", kHelpPatients, {"code", "name"}, {}},
        {"history", kHelpHistory, {}, {}},
        {"export", kHelpExport, {"pdf"}, {"prescriptions", "heads"}},
        {"verify", kHelpVerify, {}, {}},
        {"repair", kHelpRepair, {}, {"dry-run", "yes", "remove-orphans"}},
        {"backup", kHelpBackup, {"to"}, {}},
        {"catalogue", kHelpCatalogue, {}, {}},
    };
    return kCommands;
}

// Linear search over the table. The pointer stays valid for the whole run because the table is
// static; the result is nullptr for an unknown command.
const CommandOptions* find(const std::string& command) {
    for (const auto& c : commands())
        if (command == c.command) return &c;
    return nullptr;
}

// Options every command takes.
const std::set<std::string> kCommonValues = {"practice", "settings", "format"};

} // namespace

bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
    // argv[0] is the program's name and is skipped, so argc must be at least 1.
    std::vector<std::string> words(argv + 1, argv + argc);
    // The command is the first word that is neither an option nor the value of a common one.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w.rfind("--", 0) != 0 && w != "-h") {
            line.command = w;
            break;
        }
        // A common option written apart consumes its next word. So "kelvora-admin --practice
        // patients history" gets the command "history", not "patients". Command-specific options
        // cannot be recognised yet, since the command is still unknown.
        if (w.find('=') == std::string::npos && kCommonValues.count(w.substr(2))) ++i;
    }
    const CommandOptions* options = line.command.empty() ? nullptr : find(line.command);
    // An empty command is allowed here, as with --help alone; only a word that names no command
    // fails.
    if (!line.command.empty() && !options) {
        error = format(kUnknownCommand, line.command.c_str());
        return false;
    }
    // Only the first occurrence of the command word is dropped. In "patients patients" the second
    // word becomes an argument.
    bool commandSeen = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "--help" || w == "-h") {
            line.help = true;
            continue;
        }
        if (w == "--") {
            line.arguments.insert(line.arguments.end(), words.begin() + static_cast<long>(i) + 1,
                                  words.end());
            break;
        }
        // Words such as "-5" count as arguments; "-h" is the only single-dash word with a meaning.
        if (w.rfind("--", 0) != 0 || w.size() == 2) {
            if (!commandSeen && w == line.command) {
                commandSeen = true;
            } else {
                line.arguments.push_back(w);
            }
            continue;
        }
        std::string name = w.substr(2);
        std::string value;
        const std::size_t eq = name.find('=');
        const bool inlineValue = eq != std::string::npos;
        if (inlineValue) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        // Common options take a value even when there is no command.
        const bool takesValue = kCommonValues.count(name) || (options && options->values.count(name));
        const bool isFlag = options && options->flags.count(name);
        if (!takesValue && !isFlag) {
            error = format(kUnknownOption, w.c_str(),
                           line.command.empty() ? "kelvora-admin" : line.command.c_str());
            return false;
        }
        if (isFlag) {
            // A flag given as "--yes=1" is rejected with the unknown-option message.
            if (inlineValue) {
                error = format(kUnknownOption, w.c_str(), line.command.c_str());
                return false;
            }
            line.flags.insert(name);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= words.size()) {
                error = format(kNeedsValue, ("--" + name).c_str());
                return false;
            }
            // The next word is taken as the value even when it starts with "--". In "--to --yes",
            // "--yes" becomes the value of --to.
            value = words[++i];
        }
        // When an option is repeated, its last value wins.
        line.values[name] = value;
    }
    // When --format is absent, line.format keeps its default, Text.
    if (line.values.count("format")) {
        const auto f = parseOutputFormat(line.values["format"]);
        if (!f) {
            error = format(kUnknownFormat, line.values["format"].c_str());
            return false;
        }
        line.format = *f;
    }
    return true;
}

std::string helpText(const std::string& command) {
    const CommandOptions* c = find(command);
    // An empty or unknown command gets the general help.
    return text(c ? c->help : kHelpGeneral);
}

} // namespace kelvora::admin
