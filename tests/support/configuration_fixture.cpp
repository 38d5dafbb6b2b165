/*
 * Builds the Configuration dialog's services for tests on top of the settings file: port and
 * device lookups read and write its sections, while port saves, refreshes and exit requests are
 * also counted in the caller's ConfigurationCalls. The lambdas capture calls by reference, so it
 * must outlive the returned services.
 */
#include "support/configuration_fixture.h"

#include "shell/app_ini.h"

namespace kelvora::test {

ConfigurationServices configurationServices(ConfigurationCalls& calls, bool biColourAllowed) {
    ConfigurationServices s;
    s.portNames = {"<none>", "COM1", "COM2", "COM3", "COM4"};
    s.currentPort = 1;
    s.biColourAllowed = biColourAllowed;
    s.portDevice = [](unsigned i) {
        // An unsaved COMn defaults to /dev/ttyS(n-1): COM1 gives /dev/ttyS0.
        return readIniString("serial devices", "COM" + std::to_string(i), "/dev/ttyS" + std::to_string(i - 1),
                             199);
    };
    s.savePortDevice = [](unsigned i, const std::string& d) {
        return writeIniString("serial devices", "COM" + std::to_string(i), d);
    };
    s.savePort = [&calls](unsigned i) {
        calls.savedPorts.push_back(i);
        return writeIniString("serial interface", "Port", i == 0 ? "<none>" : "COM" + std::to_string(i));
    };
    s.serialDevices = [] { return std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"}; };
    s.biColourHeadName = "QX-B50";
    s.printerDescription = [] { return std::string("<none selected>"); };
    s.refreshExisting = [&calls] { ++calls.existingRefreshes; };
    s.requestExit = [&calls] { ++calls.exits; };
    return s;
}

} // namespace kelvora::test
