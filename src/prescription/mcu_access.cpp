#include "prescription/mcu_access.h"

namespace kelvora {
namespace {
McuAccess access;
} // namespace

McuAccess& mcuAccess() {
    return access;
}

void mcuSend(const std::string& command) {
    if (access.writeRead) access.writeRead(command);
}

void mcuProbe() {
    if (access.writeRts) access.writeRts();
}

bool mcuPortIsOpen() {
    return access.portOpen ? access.portOpen() : false;
}

int mcuRunState() {
    return access.runState ? access.runState() : 0;
}

} // namespace kelvora
