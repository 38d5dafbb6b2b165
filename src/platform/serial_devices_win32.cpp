#include "platform/serial_devices.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace kelvora {
namespace {

// "COM2" before "COM10".
bool naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    // The shared non-digit prefix is skipped; "COM2" and "COM10" leave "2" and "10", and when both
    // rests are all digits the shorter one sorts first.
    while (i < a.size() && i < b.size() && !std::isdigit(static_cast<unsigned char>(a[i])) && a[i] == b[i])
        ++i;
    const std::string ra = a.substr(i), rb = b.substr(i);
    const bool na =
        !ra.empty() && std::all_of(ra.begin(), ra.end(), [](unsigned char c) { return std::isdigit(c); });
    const bool nb =
        !rb.empty() && std::all_of(rb.begin(), rb.end(), [](unsigned char c) { return std::isdigit(c); });
    if (na && nb && ra.size() != rb.size()) return ra.size() < rb.size();
    // Otherwise, and for digit runs of equal length, plain byte order decides, e.g. "COM10" before
    // "COM12".
    return a < b;
}

// "\\.\COM3" and "COM3" name the same port.
std::string portName(const std::string& path) {
    // rfind at position 0 only tests for the prefix.
    return path.rfind("\\\\.\\", 0) == 0 ? path.substr(4) : path;
}

} // namespace

// The ports the serial drivers have registered: the values of HKLM\HARDWARE\DEVICEMAP\SERIALCOMM.
// The roots are for the POSIX side's tests.
std::vector<std::string> findSerialDevices(const std::string&, const std::string&) {
    std::vector<std::string> found;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return found;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD nameSize = sizeof name;
        BYTE data[256];
        // One byte is held back so that a terminator can always be written after the data.
        DWORD dataSize = sizeof data - 1;
        DWORD type = 0;
        const LONG r = ::RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize);
        if (r == ERROR_NO_MORE_ITEMS) break;
        // A value that fails to enumerate, such as one whose data overflows the buffer, or that is
        // not a string is skipped, and the loop goes on to the next index.
        if (r != ERROR_SUCCESS || type != REG_SZ) continue;
        data[dataSize] = 0;
        std::string port(reinterpret_cast<const char*>(data));
        while (!port.empty() && port.back() == '\0') port.pop_back();
        if (!port.empty() && std::find(found.begin(), found.end(), port) == found.end())
            found.push_back(port);
    }
    ::RegCloseKey(key);
    std::sort(found.begin(), found.end(), naturalLess);
    return found;
}

bool serialDeviceExists(const std::string& path) {
    char target[1024];
    // Only whether the name resolves matters; the target text is discarded.
    return ::QueryDosDeviceA(portName(path).c_str(), target, sizeof target) != 0;
}

} // namespace kelvora
