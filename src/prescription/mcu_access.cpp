/*
 * Wires one MCU link to the prescription side: the heads get the link and the head messages, and
 * the power calculation gets "CR" and "VE".
 */
#include "prescription/mcu_access.h"

#include "prescription/heads.h"
#include "prescription/power_calculation.h"

namespace kelvora {

void connectPrescriptionToMcu(McuLink& link, Heads& heads, PowerCalculation& power) {
    heads.mcuAccess().link = &link;
    for (const char* code : {"HI", "FP", "DP", "SS", "LH"})
        link.registerReplyHandler(
            code, [&heads](int id, const std::string& text) { heads.handleHeadMessage(id, text); });
    for (const char* code : {"CR", "VE"})
        link.registerReplyHandler(
            code, [&power](int id, const std::string& text) { power.onCalculationReply(id, text); });
}

} // namespace kelvora
