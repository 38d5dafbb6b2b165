#include "delivery/delivery_setup.h"

#include "delivery/mcu_channel.h"
#include "delivery/mcu_reports.h"
#include "delivery/run_control.h"
#include "delivery/treatment_status.h"
#include "mcu/mcu_link.h"
#include "mcu/reply_table.h"
#include "shell/exit_path.h"

namespace kelvora {

void installDelivery() {
    for (const char* code : {"ST", "PA", "SP"})
        registerReplyHandler(code, [](int id, const std::string& argument) { OnMcuStatus(id, argument); });
    registerReplyHandler("TM", [](int, const std::string& argument) { onClockReport(argument); });
    registerReplyHandler("ER", [](int, const std::string& argument) { onHardwareErrorReport(argument); });
    registerReplyHandler("SL", [](int, const std::string&) { onLockReport(); });
    setMcuLinkLostListener([] { onMcuLinkLost(); });
    addExitStep(ExitStep::StopTreatment, [] { stopTreatmentForExit(); });
}

void greetMcu() {
    auto& channel = mcuChannel();
    channel.writeRts();
    channel.writeRead("RM");
    channel.writeRead("SP");
    channel.writeRts();
    channel.writeRead("VE");
    channel.writeRead("LH");
    channel.writeRts();
    channel.writeRead("QU");
    treatmentStatus().resetClock();
    refreshTreatmentButtons();
}

} // namespace kelvora
