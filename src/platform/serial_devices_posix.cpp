/*
 * Serial devices are listed by scanning the device folder for numbered ttyS, ttyUSB and ttyACM
 * names, plus every entry of its serial/by-id folder; a separate check tells whether a path is a
 * character device. A ttyS name is kept only when its sysfs type is nonzero or cannot be read. The
 * full paths are then sorted with a comparison that orders digit runs by their number.
 */
#include "platform/serial_devices.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

namespace kelvora {
namespace {

// A missing or unreadable folder gives an empty list; the dot entries are dropped, and the order
// is whatever readdir returns.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
    }
    return names;
}

// At least one character must follow the prefix, and all of them must be digits: "ttyS3" matches,
// while "ttyS" and "ttyS3a" do not.
bool startsWithNumbered(const std::string& name, const std::string& prefix) {
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isdigit(c); });
}

// The kernel creates ttyS0..ttyS31 whether or not a UART is behind them; "type" 0 means none.
bool hasUart(const std::string& sysTtyRoot, const std::string& name) {
    std::ifstream type(sysTtyRoot + "/" + name + "/type");
    if (!type) return true; // no sysfs to ask: offer it
    int value = 0;
    // Content that does not parse as a number leaves value at 0, so the port is left out.
    type >> value;
    return value != 0;
}

// "ttyS2" before "ttyS10".
bool naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            const std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            // Digit runs compare by length first, then by bytes, which is numeric order without
            // leading zeros: "2" has one digit and sorts before "10".
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // When one string runs out, the one with fewer characters left sorts first, so a prefix comes
    // before its longer forms.
    return a.size() - i < b.size() - j;
}

} // namespace

std::vector<std::string> findSerialDevices(const std::string& devRoot, const std::string& sysTtyRoot) {
    std::vector<std::string> found;
    for (const std::string& name : entries(devRoot)) {
        const bool onBoard = startsWithNumbered(name, "ttyS") && hasUart(sysTtyRoot, name);
        if (onBoard || startsWithNumbered(name, "ttyUSB") || startsWithNumbered(name, "ttyACM"))
            found.push_back(devRoot + "/" + name);
    }
    for (const std::string& name : entries(devRoot + "/serial/by-id"))
        found.push_back(devRoot + "/serial/by-id/" + name);
    std::sort(found.begin(), found.end(), naturalLess);
    return found;
}

bool serialDeviceExists(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a character device counts and a dangling link does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

} // namespace kelvora
