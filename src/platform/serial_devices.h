#pragma once
#include <string>
#include <vector>

namespace kelvora {

// The serial devices of the machine a port name can be mapped to: on-board ports that have a UART
// (/dev/ttyS*), USB adapters (/dev/ttyUSB*, /dev/ttyACM*) and their stable names under
// /dev/serial/by-id/. Sorted, numbers in natural order. The roots are parameters for tests.
std::vector<std::string> findSerialDevices(const std::string& devRoot = "/dev",
                                           const std::string& sysTtyRoot = "/sys/class/tty");

// The device node (or a link to one, like a pseudo-terminal's) is there.
bool serialDeviceExists(const std::string& path);

} // namespace kelvora
