/*
 * Computes a step's peak and average power, power density, and energy density or duration, then
 * copies the step onward. computePower either sends the step to the MCU, whose "CR" reply returns
 * through onCalculationReply, or builds the same two-number text locally and feeds it straight in.
 * Both paths end in applyCalculationResult, which sets the powers and calls recalculateDensities,
 * which in turn propagates. durationFromEnergy, set by calculateStepPower, is cleared after each
 * applied result, so it covers one calculation.
 */
#include "prescription/power_calculation.h"

#include <cctype>
#include <cstdio>

#include "prescription/head_names.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

// This is half of one percent of kAmplitudeFullScale (8388607 / 200 ≈ 41943). Adding it before
// dividing rounds the percentage to the nearest whole.
constexpr std::uint32_t kHalfPercent = 41943;
constexpr unsigned kMultiplierCode = 0x0A;

std::uint16_t clamp16(std::int64_t v) {
    if (v < 0) return 0;
    if (v > 65535) return 65535;
    return static_cast<std::uint16_t>(v);
}

// The value is zero-padded upper-case hex that is never cut to `digits`, which is why callers mask
// it first. For example, ("PO", 0x1F4, 4) gives "PO01F4".
std::string hexCommand(const char* code, std::uint32_t value, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%0*X", code, digits, value);
    return buf;
}

// Skips leading whitespace and reads at most 16 hex digits, so the value fits 64 bits, leaving pos
// after the last digit. Returns false when there is no digit. For example, "09 7FFFFF" yields 9,
// then 0x7FFFFF.
bool readHex(const std::string& text, std::size_t& pos, std::uint64_t& out) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    const std::size_t start = pos;
    std::uint64_t v = 0;
    while (pos < text.size() && pos - start < 16) {
        const char c = text[pos];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            break;
        v = v * 16 + static_cast<unsigned>(d);
        ++pos;
    }
    out = v;
    return pos > start;
}

void sendToMcuForCalculation(Heads& heads, const TreatmentStep& step, std::uint32_t amplitude) {
    const std::string modes = LoadString(238); // "412": the mode character by mode
    // A mode beyond the string sends '0'.
    const char modeChar = step.mode < modes.size() ? modes[step.mode] : '0';
    heads.mcuProbe();
    heads.mcuSend(std::string("MS") + modeChar);
    char buf[64];
    if (step.mode == kModulation) {
        std::snprintf(buf, sizeof buf, "WF%d", step.waveform);
        heads.mcuSend(buf);
        heads.mcuSend(hexCommand("FR", static_cast<std::uint32_t>(step.frequencyOrTimeOn) & 0xFFFFFFu, 6));
        // A dutyOrTimeOff of 50 sends "DY05".
        std::snprintf(buf, sizeof buf, "DY%02d", step.dutyOrTimeOff / 10);
        heads.mcuSend(buf);
    } else {
        heads.mcuSend(hexCommand("PO", static_cast<std::uint32_t>(step.frequencyOrTimeOn) & 0xFFFFu, 4));
        heads.mcuSend(hexCommand("PF", static_cast<std::uint32_t>(step.dutyOrTimeOff) & 0xFFFFu, 4));
    }
    heads.mcuSend(hexCommand("AM", amplitude & 0xFFFFFFu, 6));
    heads.mcuSend("CP" + heads.selectedHead().crunchParams);
    heads.mcuSend("CR");
    heads.mcuSend("ET");
}

} // namespace

TreatmentStep* PowerCalculation::currentStep() {
    if (!prescription_ || step_ >= prescription_->steps.size()) return nullptr;
    return &prescription_->steps[step_];
}

void PowerCalculation::setCurrentStep(Prescription& prescription, std::size_t index) {
    prescription_ = &prescription;
    step_ = index;
}

// Takes the percent of full scale, truncated, and adds one for 1..99. For example, 50 gives
// 4194303 + 1 = 4194304, 0 gives 0, and 100 gives exactly full scale.
std::uint32_t amplitudeCode(unsigned percentPower) {
    std::uint64_t code = static_cast<std::uint64_t>(percentPower) * kAmplitudeFullScale / 100;
    if (percentPower > 0 && percentPower < 100) ++code;
    return static_cast<std::uint32_t>(code);
}

void PowerCalculation::calculateStepPower(Prescription& prescription, std::size_t index) {
    if (index >= prescription.steps.size()) return;
    TreatmentStep& step = prescription.steps[index];
    // The head's maximum power and area are filled in before the power is computed.
    heads_.selectHead(step.headName, &step.headMaxPower, &step.spotArea);
    setCurrentStep(prescription, index);
    durationFromEnergy = true;
    computePower();
    propagateStep(prescription, index);
}

void PowerCalculation::computePower() {
    TreatmentStep* step = currentStep();
    if (!step) return;
    const std::uint32_t amplitude = amplitudeCode(step->percentPower);
    const auto& source = heads_.selectedHead().source;
    const bool led = source && source->type == kSourceLed;
    // The MCU is used only for an LED source outside continuous mode with a nonzero run state and
    // an open port. Everything else is computed locally.
    if (led && step->mode != kContinuous && heads_.mcuRunState() != 0 && heads_.mcuPortIsOpen()) {
        // The MCU's "CR" reply comes back through onCalculationReply.
        sendToMcuForCalculation(heads_, *step, amplitude);
        return;
    }
    char local[32];
    // The local code is 09, not kMultiplierCode, so local results never get the ×10 multiplier.
    std::snprintf(local, sizeof local, "09 %06X", amplitude);
    onCalculationReply(kReplyCalculation, local);
}

bool PowerCalculation::applyCalculationResult(const std::string& text) {
    TreatmentStep* step = currentStep();
    std::size_t pos = 0;
    std::uint64_t code = 0, amplitude = 0;
    // The text is parsed before the step is checked, so a bad text is logged even with no step. A
    // valid text with no step returns false without a log entry.
    if (!readHex(text, pos, code) || !readHex(text, pos, amplitude)) {
        ErrorLog(0, "Power Calculation", "Invalid calculation reply [" + text + "]");
        return false;
    }
    if (!step) return false;
    if (amplitude > 0xFFFFFFFFull) amplitude = 0xFFFFFFFFull;
    // For example, 4194304 gives (4194304 + 41943) × 100 / 8388607 = 50.
    const std::uint64_t percent = ((amplitude + kHalfPercent) * 100) / kAmplitudeFullScale;
    const std::uint64_t multiplier = (code & 0xFFFF) == kMultiplierCode ? 10 : 1;
    // For example, a maximum of 200 at 50% gives 100, or 1000 when the code's low 16 bits equal
    // kMultiplierCode. The result is then clamped to 0..65535.
    const std::int64_t peak = static_cast<std::int64_t>(step->headMaxPower * multiplier * percent / 100);
    step->peakPower = clamp16(peak);

    const std::int64_t p = step->peakPower;
    switch (step->mode) {
    case kModulation:
        // For example, a peak of 100 with dutyOrTimeOff 50 gives (5000 + 50) / 100 = 50.
        step->averagePower = clamp16((p * step->dutyOrTimeOff + 50) / 100);
        break;
    case kPulsed: {
        const std::int64_t on = step->frequencyOrTimeOn;
        const std::int64_t period = on + step->dutyOrTimeOff;
        // The peak is scaled by on / (on + off), rounded half up. For example, 100, 30 and 70 give
        // 30. A zero period gives 0.
        step->averagePower = period > 0 ? clamp16((p * on + period / 2) / period) : 0;
        break;
    }
    default:
        step->averagePower = step->peakPower;
        break;
    }
    recalculateDensities();
    durationFromEnergy = false;
    return true;
}

void PowerCalculation::onCalculationReply(int id, const std::string& text) {
    if (id == kReplyVersion) {
        mcuVersionText = text;
    } else if (id == kReplyCalculation) {
        applyCalculationResult(text);
    }
    // Called after every reply, even one that failed to parse or had another id.
    if (onCalculated) onCalculated();
}

void PowerCalculation::recalculateDensities() {
    TreatmentStep* step = currentStep();
    if (!step) return;
    // A zero area keeps the previous power density.
    if (step->spotArea > 0)
        step->powerDensity = clamp16(static_cast<std::int64_t>(step->averagePower) * 100 / step->spotArea);
    // For example, power density 50 and duration 600 give energy density 3000. Going the other
    // way, energy 3000 gives duration 600.
    if (durationFromEnergy && step->powerDensity != 0) {
        step->durationSeconds =
            clamp16(static_cast<std::int64_t>(step->energyDensity) * 10 / step->powerDensity);
    } else {
        step->energyDensity = static_cast<std::int32_t>(static_cast<std::int64_t>(step->powerDensity) *
                                                        step->durationSeconds / 10);
    }
    // A current step exists, so prescription_ is set.
    propagateStep(*prescription_, step_);
}

void propagateStep(Prescription& prescription, std::size_t index) {
    auto& steps = prescription.steps;
    if (index >= steps.size()) return;
    // Any later user-set step stops all propagation, not only the steps from it on.
    for (std::size_t i = index + 1; i < steps.size(); ++i)
        if (steps[i].userSet) return;
    const TreatmentStep source = steps[index];
    const bool pairs = isBiColourName(source.headName);
    // A bi-colour source copies to every second step from index + 2, stopping at a pair where
    // neither step is bi-colour.
    for (std::size_t t = index + (pairs ? 2 : 1); t < steps.size(); t += pairs ? 2 : 1) {
        if (pairs && !isBiColourName(steps[t].headName) && !isBiColourName(steps[t - 1].headName)) break;
        TreatmentStep& target = steps[t];
        target.percentPower = source.percentPower;
        target.spotArea = source.spotArea;
        target.averagePower = source.averagePower;
        target.frequencyOrTimeOn = source.frequencyOrTimeOn;
        target.dutyOrTimeOff = source.dutyOrTimeOff;
        target.headMaxPower = source.headMaxPower;
        target.durationSeconds = source.durationSeconds;
        target.energyDensity = source.energyDensity;
        target.headName = source.headName;
        target.mode = source.mode;
        target.autoPause = source.autoPause;
        target.optionalStep = source.optionalStep;
        target.peakPower = source.peakPower;
        target.powerDensity = source.powerDensity;
        target.waveform = source.waveform;
        target.userSet = 0;
    }
}

} // namespace kelvora
