#pragma once
#include <optional>

#include "app/treatment_run_wiring.h"
#include "patients/patient_session.h"

namespace kelvora::test {

// The program's run host, counting the applications in place of logging them; `factor`, when
// set, stands for the current patient's factor.
class CountingRunHost : public PatientRunHost {
public:
    CountingRunHost(PatientSession& patients, int& logged) : PatientRunHost(patients), logged_(logged) {}
    void logApplication() override { ++logged_; }
    int factorPercent() override { return factor ? *factor : PatientRunHost::factorPercent(); }

    std::optional<int> factor;

private:
    int& logged_;
};

} // namespace kelvora::test
