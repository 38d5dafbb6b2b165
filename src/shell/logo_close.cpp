/*
 * Enables the patient and prescribe controls and the command buttons when the logo closes, working
 * on the process-wide controls and startup queries.
 */
#include "shell/logo_close.h"

#include "shell/control_states.h"
#include "shell/startup_state.h"

namespace kelvora {

StartupQueries& startupQueries() {
    static StartupQueries queries;
    return queries;
}

void logoClosed() {
    auto& c = mainControls();
    const auto& q = startupQueries();
    c.setEnabled(177, true);
    // With no patient-index query set, the control is enabled.
    c.setEnabled(178, q.patientIndexAvailable ? q.patientIndexAvailable() : true);
    c.setEnabled(179, true);
    c.setEnabled(180, true);
    c.setEnabled(195, true);
    setStartupInProgress(false);
    for (int id : kCommandButtons)
        c.setEnabled(id, id != kCmdDownload || (q.mcuLinkUsable && q.mcuLinkUsable()));
}

} // namespace kelvora
