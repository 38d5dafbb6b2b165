#pragma once
#include <string>

// Where the tool works: the practice folder and the settings file, found as the program finds its
// own, so that both look at the same files.
namespace kelvora::admin {

// The practice named on the command line; else, for an installed tool (<prefix>/bin beside
// <prefix>/share/kelvora), $XDG_DATA_HOME/kelvora/practice; else the working folder ("").
std::string practiceFolderFor(const std::string& named, const std::string& executable);

// The settings file named on the command line, else the program's: "kelvora.INI" beside the
// tool, or under $XDG_CONFIG_HOME/kelvora/ when that folder is not writable.
std::string settingsFileFor(const std::string& named, const std::string& executable);

} // namespace kelvora::admin
