#pragma once
#include "delivery/run_host.h"

namespace kelvora {
class ExitPath;
class PatientSession;
class TreatmentRun;

// The patient records and the main window as a treatment run sees them: the application is
// logged in the current patient's history, and without a selected patient no factor applies.
class PatientRunHost : public RunHost {
public:
    explicit PatientRunHost(PatientSession& patients) : patients_(patients) {}
    void logApplication() override;
    int factorPercent() override;
    void prescriptionDisplayChanged() override;

private:
    PatientSession& patients_;
};

// Lets the patient records of `session` read `run`'s clock and step and send a chosen prescription
// through it, lets head selection see its run state, and makes exit end a running treatment.
void connectTreatmentRun(TreatmentRun& run, ExitPath& exit, PatientSession& session);

} // namespace kelvora
