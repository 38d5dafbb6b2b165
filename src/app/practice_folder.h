#pragma once
#include <string>
#include <vector>

// The practice folder: where the program works (catalogues, "patients\", "tutor\"). Every bare
// name the program opens is relative to it, so start-up makes it the working folder.
namespace kelvora {

// The content shipped with an installed program (<prefix>/share/kelvora beside <prefix>/bin);
// "" when the program runs from a folder of its own (the build tree, the demo).
std::string installedContentFolder(const std::string& executable);

// $XDG_DATA_HOME/kelvora/practice, by default ~/.local/share/kelvora/practice.
std::string defaultPracticeFolder();

// Makes `practice` (and its parents) when missing, copies into it every file of `content` that it
// does not hold yet (an existing file is never overwritten, so a practice's own catalogues and
// records stay as they are) and makes it the working folder. On failure `error` says what failed.
// The copy never follows a link in the practice folder: where a link, or anything but a file,
// stands in the place of a shipped file (a folder in the place of a shipped folder), that entry is
// skipped. Each entry skipped (its practice path) or not copied (its shipped path) is named in
// `notCopied` ("path: reason"); the rest is copied all the same.
bool enterPracticeFolder(const std::string& practice, const std::string& content, std::string& error,
                         std::vector<std::string>& notCopied);

// Where the program's own error log belongs when the practice folder named on the command line
// cannot be entered: the user's practice folder of an installed program ("" for a program run
// from a folder of its own, which logs where it was started).
std::string startFailureLogFolder(const std::string& content);

} // namespace kelvora
