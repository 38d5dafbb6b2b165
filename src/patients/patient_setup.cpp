#include "patients/patient_setup.h"

#include "patients/backups.h"
#include "patients/history_logging.h"
#include "patients/patient_deletion.h"
#include "patients/patient_index.h"
#include "shell/logo_close.h"
#include "shell/main_view.h"

namespace kelvora {

// Registers the exit steps and settles interrupted deletions before installing the
// index-availability query and the main view's prescription-details callback.
void installPatientRecords() {
    registerPatientExitSteps();
    finishInterruptedDeletions();
    startupQueries().patientIndexAvailable = [] { return indexAvailable(); };
    mainView().prescriptionDetails = [] {
        // The lines are copied into the vector of strings that the callback returns.
        const auto lines = prescriptionDisplayLines();
        return std::vector<std::string>(lines.begin(), lines.end());
    };
}

} // namespace kelvora
