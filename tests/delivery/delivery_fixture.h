#pragma once
#include <gtest/gtest.h>

#include "counting_run_host.h"
#include "delivery/treatment_run.h"
#include "prescription/heads.h"
#include "prescription/treatment_records.h"
#include "recording_view.h"
#include "support/recording_link.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace kelvora::test {

// A treatment run on a recorded link, with a recorded view, scripted messages and the sample head
// catalogue (whose MCU access is left unset: heads ask the unit nothing).
class DeliveryFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // Makes `steps` the current prescription, defined.
    void usePrescription(const std::string& name, const std::vector<TreatmentStep>& steps);
    Prescription& current() { return patients.prescriptions().currentPrescription(); }
    static TreatmentStep step(const std::string& head, int seconds, int mode = kContinuous, int power = 100);

    TempWorkDir dir;
    ScriptedPrompter prompter;
    RecordingLink link;
    RecordingView view;
    int logged = 0;
    Heads heads;
    PatientSession patients{heads};
    CountingRunHost host{patients, logged};
    MainScreen screen;
    TreatmentRun run{link, heads, host, screen, patients.prescriptions()};
};

} // namespace kelvora::test
