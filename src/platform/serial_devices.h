#pragma once
#include <string>
#include <vector>

namespace kelvora {

// The device each port name "COM1".."COM4" means until the configuration maps it to another: the
// on-board ports on Linux, the port of that very name on Windows.
#ifdef _WIN32
inline constexpr const char* kDefaultPortDevices[4] = {"COM1", "COM2", "COM3", "COM4"};
#else
inline constexpr const char* kDefaultPortDevices[4] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2",
                                                       "/dev/ttyS3"};
#endif

// The serial devices of the machine a port name can be mapped to: on-board ports that have a UART
// (/dev/ttyS*), USB adapters (/dev/ttyUSB*, /dev/ttyACM*) and their stable names under
// /dev/serial/by-id/. Sorted, numbers in natural order. The roots are parameters for tests.
std::vector<std::string> findSerialDevices(const std::string& devRoot = "/dev",
                                           const std::string& sysTtyRoot = "/sys/class/tty");

// The device node (or a link to one, like a pseudo-terminal's) is there.
bool serialDeviceExists(const std::string& path);

} // namespace kelvora
