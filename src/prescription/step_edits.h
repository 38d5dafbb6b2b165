#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "prescription/treatment_records.h"

// The rules that the Create Prescription dialog applies when "Calculate" runs: which fields were
// edited, and what each edit does to the step. The dialog only reads its fields into a StepEdit.
namespace kelvora {

inline constexpr std::int32_t kMinimumPulseTime = 10; // µs
inline constexpr std::int32_t kMaximumPulseTime = 10000;
inline constexpr std::int32_t kMinimumDuration = 1;
inline constexpr std::int32_t kMaximumDuration = 3600;

// Both timing fields as shown in the current display form: µs for times and pulse widths,
// hundredths of Hz for frequencies and repetition rates, whole percent for duty cycles.
struct TimingEntry {
    std::int64_t a = 0;
    std::int64_t b = 0;
};

struct StepEdit {
    std::optional<std::int32_t> powerDensity;  // tenths of mW/cm²
    std::optional<std::int32_t> percentPower;  // percent
    std::optional<std::int32_t> duration;      // seconds
    std::optional<std::int32_t> energyDensity; // mJ/cm²
    std::optional<TimingEntry> timing;         // either timing field edited
};

// Applies the edits in the dialog's order and marks the step user-set when any applied. Does not
// run the power calculation (the caller runs computePower afterwards).
void applyStepEdits(TreatmentStep& step, const StepEdit& edits, int displayMode);

// The modulation frequency after its limits and the 5 µs period quantisation.
std::int32_t quantiseFrequency(std::int64_t frequency);
// A duty cycle rounded to the nearest 10 and limited to 10..90.
std::int32_t roundDuty(std::int64_t duty);

// The timing fields as the dialog shows them in `displayMode`.
struct TimingText {
    std::string a;
    std::string b;
};
TimingText timingDisplay(const TreatmentStep& step, int displayMode);
// The timing fields as typed, in the units of TimingEntry.
TimingEntry parseTimingFields(int displayMode, const std::string& a, const std::string& b);

} // namespace kelvora
