/*
 * Reads the firmware version from a VE reply and judges bi-colour support from it. For an older
 * MCU with the preference on, it tells the user and clears the preference.
 */
#include "mcu/version_check.h"

#include <cstdint>

#include "platform/prompter.h"
#include "shell/app_ini.h"

namespace kelvora {
namespace {

unsigned readNumber(const std::string& s, std::size_t& pos) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
    std::uint16_t value = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        value = static_cast<std::uint16_t>(value * 10 + (s[pos] - '0'));
        ++pos;
    }
    return value;
}

} // namespace

McuVersion parseMcuVersion(const std::string& reply) {
    McuVersion v;
    // Reading starts at character 17 (index 16): for example, ' 3.44' gives major 3, skips the
    // '.', and gives minor 44.
    std::size_t pos = 16;
    v.major = readNumber(reply, pos);
    ++pos;
    v.minor = readNumber(reply, pos);
    return v;
}

bool versionAcceptsBiColour(unsigned major, unsigned minor) {
    // 3.43 fails; 3.44 and 4.0 pass.
    return major > 3 || (major == 3 && minor >= 44);
}

void applyVersionCheck(const std::string& reply, McuVersion& version, bool& biColourAllowed) {
    const McuVersion v = parseMcuVersion(reply);
    version = v;
    const int ebc = readIni(ini::BiColourEnabled);
    if (!versionAcceptsBiColour(v.major, v.minor)) {
        biColourAllowed = false;
        // Writing 0 afterwards makes later checks skip the message, so the user sees it only once.
        if (ebc != 0) {
            Message m;
            m.text = "The bi-colour arrays cannot be run with your MCU. Bi-colour features will be disabled.";
            m.caption = "Information";
            m.icon = MessageIcon::Information;
            m.ownedByMainWindow = false;
            prompter().show(m);
            writeIni(ini::BiColourEnabled, 0);
        }
    } else {
        biColourAllowed = true;
    }
}

} // namespace kelvora
