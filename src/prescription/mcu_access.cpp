#include "prescription/mcu_access.h"

#include "mcu/mcu_link.h"
#include "mcu/reply_table.h"
#include "prescription/head_messages.h"
#include "prescription/power_calculation.h"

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

void connectPrescriptionToMcu() {
    access.writeRead = [](const std::string& command) { WriteRead(command); };
    access.writeRts = [] { WriteRTS(); };
    access.portOpen = [] { return mcuPortOpen(); };
    access.biColourAllowed = [] { return biColourAllowed(); };
    for (const char* code : {"HI", "FP", "DP", "SS", "LH"}) registerReplyHandler(code, handleHeadMessage);
    for (const char* code : {"CR", "VE"}) registerReplyHandler(code, onCalculationReply);
}

} // namespace kelvora
