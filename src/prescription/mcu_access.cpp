#include "prescription/mcu_access.h"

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
    if (access.link) access.link->writeRead(command);
}

void mcuProbe() {
    if (access.link) access.link->writeRts();
}

bool mcuPortIsOpen() {
    return access.link && access.link->portOpen();
}

int mcuRunState() {
    return access.runState ? access.runState() : 0;
}

void connectPrescriptionToMcu(McuLink& link, PowerCalculation& power) {
    access.link = &link;
    for (const char* code : {"HI", "FP", "DP", "SS", "LH"})
        link.registerReplyHandler(code, handleHeadMessage);
    for (const char* code : {"CR", "VE"})
        link.registerReplyHandler(
            code, [&power](int id, const std::string& text) { power.onCalculationReply(id, text); });
}

} // namespace kelvora
