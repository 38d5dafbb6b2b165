/*
 * Computes one spin press. Most kinds move by a fixed amount and are clamped to their range;
 * frequency and time fields are multiplied or divided by ten. spinText reads the field text with
 * the kind's decimals, applies spinValue and writes the result back in the same form.
 */
#include "prescription/spin_rules.h"

#include <algorithm>

#include "prescription/fixed_text.h"
#include "prescription/step_edits.h"
#include "prescription/treatment_records.h"

namespace kelvora {
namespace {

struct Range {
    std::int64_t lo, hi;
};

Range timingRange(SpinKind kind, std::uint32_t mode) {
    const bool pulsed = mode == kPulsed;
    // In pulsed mode a frequency keeps to 5000..5000000, and times keep to the pulse-time limits.
    if (kind == SpinKind::Frequency) return pulsed ? Range{5000, 5000000} : Range{1, 1000000};
    return pulsed ? Range{kMinimumPulseTime, kMaximumPulseTime} : Range{10, 90000000};
}

std::int64_t stepBy(std::int64_t value, std::int64_t delta, bool up, Range r) {
    // The value is clamped after the step, so pressing up on 30 repeat days stays at 30.
    return std::clamp(up ? value + delta : value - delta, r.lo, r.hi);
}

} // namespace

std::int64_t spinValue(SpinKind kind, std::uint32_t mode, std::int64_t value, bool up, int stepCount) {
    switch (kind) {
    case SpinKind::RepeatDays:
        return stepBy(value, 1, up, {1, kMaxRepeatDays});
    case SpinKind::Recommended:
        return stepBy(value, 1, up, {1, kMaxRecommended});
    case SpinKind::StepCount:
        return stepBy(value, 1, up, {1, kMaxSteps});
    case SpinKind::StepViewed:
        return stepBy(value, 1, up, {1, std::max(stepCount, 1)});
    case SpinKind::Percent:
        return stepBy(value, 1, up, {1, 100});
    case SpinKind::Duration:
        return stepBy(value, 1, up, {kMinimumDuration, kMaximumDuration});
    case SpinKind::PowerDensity:
        return stepBy(value, 1, up, {1, 65535});
    case SpinKind::EnergyDensity:
        return stepBy(value, 100, up, {1, 60000});
    case SpinKind::Frequency:
    case SpinKind::Time: {
        const Range r = timingRange(kind, mode);
        // Clamping to 0..hi first keeps a huge or negative value from overflowing or going below
        // zero when scaled; for example, a non-pulsed time of 10 pressed down gives 1, which is
        // raised back to 10.
        const std::int64_t v = std::clamp<std::int64_t>(value, 0, r.hi);
        return std::clamp(up ? v * 10 : v / 10, r.lo, r.hi);
    }
    case SpinKind::Duty:
        // The duty is rounded before the step, so 47 becomes 50 and one press up gives 60.
        return stepBy(roundDuty(value), 10, up, {10, 90});
    }
    // Reached only for a kind value not listed above; it is returned unchanged.
    return value;
}

unsigned spinDecimals(SpinKind kind) {
    switch (kind) {
    case SpinKind::PowerDensity:
        return 1;
    case SpinKind::EnergyDensity:
        return 3;
    case SpinKind::Frequency:
        return 2;
    default:
        return 0;
    }
}

SpinKind timingKind(int displayMode, bool fieldB) {
    switch (displayMode) {
    case 0:
        return SpinKind::Time;
    case 2:
        return fieldB ? SpinKind::Frequency : SpinKind::Time;
    default:
        return fieldB ? SpinKind::Duty : SpinKind::Frequency;
    }
}

std::string spinText(SpinKind kind, std::uint32_t mode, const std::string& text, bool up, int stepCount) {
    const unsigned decimals = spinDecimals(kind);
    const std::int64_t value = spinValue(kind, mode, parseFixed(text, decimals), up, stepCount);
    // Kinds without decimals are written as plain integers.
    return decimals > 0 ? formatFixed(value, decimals) : std::to_string(value);
}

} // namespace kelvora
