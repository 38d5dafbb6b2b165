/*
 * Applies the logo-close changes to this screen's own controls, startup queries and startup flag,
 * not to process-wide state.
 */
#include "shell/main_screen.h"

namespace kelvora {

void MainScreen::logoClosed() {
    auto& c = controls;
    const auto& q = startupQueries;
    c.setEnabled(kPatientNew, true);
    // A missing query counts as available.
    c.setEnabled(kPatientExisting, q.patientIndexAvailable ? q.patientIndexAvailable() : true);
    c.setEnabled(kPatientClear, true);
    c.setEnabled(kPatientFactors, true);
    c.setEnabled(kPrescribe, true);
    setStartupInProgress(false);
    // Download needs mcuLinkUsable to be set and to answer true; the other command buttons are
    // always enabled here.
    for (int id : kCommandButtons)
        c.setEnabled(id, id != kCmdDownload || (q.mcuLinkUsable && q.mcuLinkUsable()));
}

} // namespace kelvora
