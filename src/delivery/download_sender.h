#pragma once
#include <functional>
#include <string>

#include "mcu/version_check.h"

// Sending a download list to the Professional Unit: the unit's stored treatments are cleared,
// then every treatment's name and steps are stored ("NA", steps ending with "SE").
namespace kelvora {

class DownloadList;
class McuLink;

enum class DownloadOutcome {
    Sent,       // the list went to the unit and into the file
    NotStarted, // a listed treatment could not be read; nothing was sent
    LinkLost,   // the link was given up on the way (it told the user)
};

struct DownloadTarget {
    McuLink& link;
    McuVersion version;
    std::string file; // the list file, rewritten whole once the unit has been cleared
    // Runs after every command and status change: the window repaints, taking no input.
    std::function<void()> repaint;
};

// Sends `list` with "Sending step %d of %d" in its status line; every button of the list stays
// off meanwhile (and afterwards unless nothing was sent).
DownloadOutcome sendDownloadList(DownloadList& list, const DownloadTarget& target);

// The line of "headparm.def" for `model` (without its line end); false without the file or the line.
bool headDefaultsLine(const std::string& model, std::string& line);

} // namespace kelvora
