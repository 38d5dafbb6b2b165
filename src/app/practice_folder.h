#pragma once
#include <string>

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
bool enterPracticeFolder(const std::string& practice, const std::string& content, std::string& error);

} // namespace kelvora
