/*
 * Converts typed step entries into stored step fields and back. Modulation timing is stored as a
 * frequency in hundredths of Hz, quantised, and a duty rounded to tens. Pulsed timing is stored as
 * on and off times in microseconds. applyStepEdits sets percent, duration, energy and timing from
 * a StepEdit, timingDisplay formats the stored timing for a display mode, and parseTimingFields
 * reads the two timing texts.
 */
#include "prescription/step_edits.h"

#include <algorithm>
#include <cstdio>

#include "prescription/fixed_text.h"

namespace kelvora {
namespace {

constexpr std::int64_t kMicrosPerHundredthHz = 100000000; // 10^6 µs × 100
constexpr std::int64_t kQuantum = 20000000;               // 5 µs steps of period, in 0.01 Hz
constexpr std::int64_t kMinFrequency = 1;
constexpr std::int64_t kMaxFrequency = 1000000;

std::int64_t limit(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return std::clamp(v, lo, hi);
}

std::uint16_t clamp16(std::int64_t v) {
    return static_cast<std::uint16_t>(limit(v, 0, 65535));
}

void editModulation(TreatmentStep& step, const TimingEntry& t, int displayMode) {
    std::int64_t frequency = t.a;
    std::int64_t duty = t.b;
    if (displayMode == 0) {
        // Display mode 0 enters on and off times in µs; for example, on 300 and off 700 give duty
        // 30, divisor 1000 and frequency 100000.
        const std::int64_t on = t.a, off = t.b;
        std::int64_t sum = on + off;
        if (sum == 0) sum = kMicrosPerHundredthHz;
        duty = on * 100 / sum;
        if (duty == 0) duty = 10;
        duty = roundDuty(duty);
        // The on time implied by the rounded duty plus the off time serves as the period.
        std::int64_t divisor = duty * (on + off) / 100 + off;
        if (divisor == 0) divisor = 10;
        frequency = kMicrosPerHundredthHz / divisor;
    } else if (displayMode == 2) {
        const std::int64_t width = t.a;
        const std::int64_t rate = t.b > 0 ? t.b : 1;
        // Display mode 2 enters a width in µs and a rate; for example, width 250 at rate 100000
        // gives period 1000 and duty 25, stored rounded as 30.
        const std::int64_t period = std::max<std::int64_t>(kMicrosPerHundredthHz / rate, 1);
        duty = width * 100 / period;
        frequency = rate;
    }
    step.frequencyOrTimeOn = quantiseFrequency(frequency);
    step.dutyOrTimeOff = roundDuty(duty);
}

void editPulsed(TreatmentStep& step, const TimingEntry& t, int displayMode) {
    std::int64_t on = t.a, off = t.b;
    // Display mode 1 enters a frequency and a duty; for example, 100000 at duty 25 gives period
    // 1000, on 250 and off 750.
    if (displayMode == 1) {
        const std::int64_t frequency = t.a > 0 ? t.a : 1;
        const std::int64_t period = kMicrosPerHundredthHz / frequency;
        // The duty is raised to at least 10, with no upper limit here.
        const std::int64_t duty = std::max<std::int64_t>(t.b, 10);
        on = period * duty / 100;
        off = period - on;
    } else if (displayMode == 2) {
        const std::int64_t rate = t.b > 0 ? t.b : 1;
        on = t.a;
        // An off time that comes out negative is raised to the minimum pulse time by the limit
        // below.
        off = kMicrosPerHundredthHz / rate - on;
    }
    step.frequencyOrTimeOn = static_cast<std::int32_t>(limit(on, kMinimumPulseTime, kMaximumPulseTime));
    step.dutyOrTimeOff = static_cast<std::int32_t>(limit(off, kMinimumPulseTime, kMaximumPulseTime));
}

std::string unsignedText(double v) {
    char buf[32];
    // Negative values are shown as 0 and fractions are truncated, so callers add 0.5 to round.
    std::snprintf(buf, sizeof buf, "%lu", static_cast<unsigned long>(v < 0 ? 0 : v));
    return buf;
}

std::string rateText(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

} // namespace

std::int32_t quantiseFrequency(std::int64_t frequency) {
    // The frequency is limited to 1..kMaxFrequency, so q lies between 20 and kQuantum and is never
    // zero. For example, 300000 gives q = 67 and a result of 298507, a period of 67 × 5 = 335 µs.
    const std::int64_t f = limit(frequency, kMinFrequency, kMaxFrequency);
    const std::int64_t q = (kQuantum + f / 2) / f;
    return static_cast<std::int32_t>(kQuantum / q);
}

std::int32_t roundDuty(std::int64_t duty) {
    // Rounds to the nearest ten with halves up, so 45 gives 50 and 94 gives 90; negatives become 0
    // and are then raised to 10.
    const std::int64_t rounded = duty >= 0 ? (duty + 5) / 10 * 10 : 0;
    return static_cast<std::int32_t>(limit(rounded, 10, 90));
}

void applyStepEdits(TreatmentStep& step, const StepEdit& edits, int displayMode) {
    bool applied = false;
    std::optional<std::int64_t> percent;
    if (edits.percentPower) percent = *edits.percentPower;
    // A typed power density overrides a typed percent. The current percent is scaled in
    // proportion, so 50% at 200 becomes 75% at 300. When the current density is 0, maximum power ×
    // area × density is used, capped at 100.
    if (edits.powerDensity) {
        const std::int64_t density = *edits.powerDensity;
        std::int64_t p = step.powerDensity != 0
                             ? static_cast<std::int64_t>(step.percentPower) * density / step.powerDensity
                             : static_cast<std::int64_t>(step.headMaxPower) * step.spotArea * density;
        percent = std::min<std::int64_t>(p, 100);
    }
    if (percent) {
        step.percentPower = static_cast<std::uint16_t>(limit(*percent, 0, 100));
        applied = true;
    }
    // Duration is taken only without an energy entry, and the energy is recomputed from the
    // current power density.
    if (edits.duration && !edits.energyDensity) {
        step.durationSeconds =
            static_cast<std::uint16_t>(limit(*edits.duration, kMinimumDuration, kMaximumDuration));
        step.energyDensity = static_cast<std::int32_t>(static_cast<std::int64_t>(step.powerDensity) *
                                                       step.durationSeconds / 10);
        applied = true;
    }
    if (edits.energyDensity) {
        step.energyDensity = *edits.energyDensity;
        // With a power density of 0 the duration is left unchanged.
        if (step.powerDensity != 0)
            step.durationSeconds =
                clamp16(static_cast<std::int64_t>(step.energyDensity) * 10 / step.powerDensity);
        applied = true;
    }
    if (edits.timing) {
        if (step.mode == kModulation) editModulation(step, *edits.timing, displayMode);
        if (step.mode == kPulsed) editPulsed(step, *edits.timing, displayMode);
        // A timing edit counts as applied only for a modulated or pulsed step.
        applied = applied || step.mode != kContinuous;
    }
    if (applied) step.userSet = 1;
}

TimingText timingDisplay(const TreatmentStep& step, int displayMode) {
    if (step.mode == kModulation) {
        const double f = step.frequencyOrTimeOn > 0 ? step.frequencyOrTimeOn : 1;
        // The frequency is held in hundredths of Hz; for example, 100000 gives a period of 1000
        // µs, and duty 30 gives on 300 and off 700.
        const double period = 1e6 / (f / 100.0);
        const double on = period * step.dutyOrTimeOff / 100.0;
        switch (displayMode) {
        case 0:
            return {unsignedText(on + 0.5), unsignedText(period - on + 0.5)};
        case 2:
            return {unsignedText(on + 0.5), formatFixed(step.frequencyOrTimeOn, 2)};
        default:
            return {formatFixed(step.frequencyOrTimeOn, 2), std::to_string(step.dutyOrTimeOff)};
        }
    }
    if (step.mode == kPulsed) {
        std::int64_t periodUs = static_cast<std::int64_t>(step.frequencyOrTimeOn) + step.dutyOrTimeOff;
        if (periodUs == 0) periodUs = 1;
        // The rate comes from on plus off; for example, on 250 and off 750 give 1000.00 and duty
        // 25.
        const double rate = 1.0 / (static_cast<double>(periodUs) / 1e6);
        switch (displayMode) {
        case 1: {
            const int duty = static_cast<int>(
                static_cast<double>(step.frequencyOrTimeOn) / static_cast<double>(periodUs) * 100.0 + 0.5);
            return {rateText(rate), std::to_string(duty)};
        }
        case 2:
            return {formatFixed(step.frequencyOrTimeOn, 0), rateText(rate)};
        default:
            return {formatFixed(step.frequencyOrTimeOn, 0), formatFixed(step.dutyOrTimeOff, 0)};
        }
    }
    // Continuous steps have no timing texts.
    return {};
}

TimingEntry parseTimingFields(int displayMode, const std::string& a, const std::string& b) {
    // Frequencies and rates carry two decimals; times, widths and duty cycles none.
    const bool aIsRate = displayMode == 1;
    const bool bIsRate = displayMode == 2;
    // Only display mode 1 reads the first field as a rate, and only mode 2 the second.
    return {parseFixed(a, aIsRate ? 2 : 0), parseFixed(b, bIsRate ? 2 : 0)};
}

} // namespace kelvora
