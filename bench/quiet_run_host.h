#pragma once
#include "delivery/run_host.h"

// A run without patients: nothing is logged, no factor applies, nothing is redrawn.
struct QuietRunHost : kelvora::RunHost {
    void logApplication() override {}
    int factorPercent() override { return 100; }
    void prescriptionDisplayChanged() override {}
};
