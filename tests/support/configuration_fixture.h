#pragma once
#include <string>
#include <vector>

#include "shell/configuration_form.h"

namespace kelvora::test {

// What the Configuration dialog's services did, for assertions.
struct ConfigurationCalls {
    std::vector<unsigned> savedPorts;
    int exits = 0;
    int existingRefreshes = 0;
};

// Services over the test's settings file: COM1 in use, ports and devices read from and written to
// the settings, three serial devices on the machine, a QX-B50 bi-colour head, no printer.
ConfigurationServices configurationServices(ConfigurationCalls& calls, bool biColourAllowed = true);

} // namespace kelvora::test
