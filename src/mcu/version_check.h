#pragma once
#include <string>

namespace kelvora {

struct McuVersion {
    unsigned major = 0;
    unsigned minor = 0;
};

// The firmware version in a "VE" reply: from its 17th character, spaces skipped, digits read into
// 16 bits; one character skipped; the minor number the same way.
McuVersion parseMcuVersion(const std::string& reply);

// The version rule: below 3.44 no bi-colour heads.
bool versionAcceptsBiColour(unsigned major, unsigned minor);

// Stores the version of a "VE" reply, decides `biColourAllowed` (3.44 or later) and, the first
// time an older MCU is met, tells the user and turns the "ebc" preference off.
void applyVersionCheck(const std::string& reply, McuVersion& version, bool& biColourAllowed);

} // namespace kelvora
