/*
 * Drives the create and view prescription dialog over a working copy of the caller's prescription.
 * The constructor copies it, marks every step as user-set and shows step 1. Each setter changes
 * the viewed step only while creating, then calls showStep, which reselects the head, points the
 * power calculation at the working step and recomputes densities; most setters then call
 * computePower. Typed fields are recorded as markEdited bits and applied together by calculate.
 * accept writes the copy back, and the destructor points the calculation away from the copy if it
 * still refers to it.
 */
#include "prescription/prescription_form.h"

#include <algorithm>

#include "prescription/fixed_text.h"
#include "prescription/head_names.h"
#include "prescription/heads.h"
#include "prescription/power_calculation.h"
#include "prescription/spin_rules.h"
#include "prescription/step_edits.h"

namespace kelvora {
namespace {

bool biColourHead(const Heads& heads, const std::string& name) {
    // Tests the normalised form of the name, not the text as stored in the step.
    return isBiColourName(heads.normalised(name));
}

// Two steps need a head change between them unless both use the same physical head (the two
// colours of a bi-colour head are one head).
bool differentHeads(const Heads& heads, const std::string& a, const std::string& b) {
    return modelCode(heads.normalised(a)) != modelCode(heads.normalised(b));
}

bool hasDigit(const std::string& text) {
    // Only ASCII 0 to 9 count, so a text holding just a sign, point or spaces has no digit and
    // calculate treats it as not entered.
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

ModeLayout modeLayout(std::uint32_t mode, int waveform) {
    ModeLayout l;
    // Continuous mode keeps every default: no peak row, display modes, timing rows or waveform
    // group, and the default icon.
    if (mode == kContinuous) return l;
    l.peakRow = l.displayModes = l.timingRows = true;
    if (mode == kModulation) {
        l.waveformGroup = true;
        l.modeIcon = 1505;
        // The waveform is clamped to 0..2, so a waveform of 5 gives the same icon as 2 (1512).
        l.waveformIcon = 1510 + std::clamp(waveform, 0, 2);
    } else {
        l.modeIcon = 1506;
    }
    return l;
}

TimingLabels timingLabels(int displayMode) {
    // Any display mode other than 0 and 2, out-of-range ones included, gets the set used for mode
    // 1.
    switch (displayMode) {
    case 0:
        return {222, 223, 224, 225};
    case 2:
        return {240, 223, 241, 219};
    default:
        return {218, 219, 220, 221};
    }
}

std::string pauseQuestionText(const std::string& format, int first, int second) {
    // The third "%d" repeats the first number, so "%d then %d, pause after %d?" with 3 and 4 gives
    // "3 then 4, pause after 3?"; a fourth "%d" is copied as it stands.
    const int numbers[3] = {first, second, first};
    std::string out;
    int used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // At the last character compare sees only one character, so a trailing "%" is copied
        // rather than matched.
        if (format.compare(i, 2, "%d") == 0 && used < 3) {
            out += std::to_string(numbers[used++]);
            // Skips the "d" of the placeholder just replaced.
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

PrescriptionForm::PrescriptionForm(PowerCalculation& power, Prescription& prescription, bool creating,
                                   StepAppender appendStep, bool biColourFeatures)
    : power_(power), original_(prescription), work_(prescription), creating_(creating),
      append_(std::move(appendStep)), biColour_(biColourFeatures) {
    // Heads is told whether a prescription is being created; the destructor clears this again.
    power_.heads().setCreatingPrescription(creating_);
    for (TreatmentStep& s : work_.steps) s.userSet = 1;
    // A new prescription starts with the highest recommended count, whatever the copy held.
    if (creating_) work_.recommendedCount = kMaxRecommended;
    // Showing step 1 also gives an empty prescription its first step and makes the working copy
    // the calculation's current prescription.
    showStep(1);
}

PrescriptionForm::~PrescriptionForm() {
    power_.heads().setCreatingPrescription(false);
    // The working copy goes with the form; the arithmetic must not keep pointing at it.
    if (power_.currentPrescription() == &work_) power_.setCurrentStep(original_, 0);
}

TreatmentStep& PrescriptionForm::step() {
    // viewed_ is 1-based and kept within 1..stepCount by showStep, which also keeps steps
    // non-empty.
    return work_.steps[static_cast<std::size_t>(viewed_ - 1)];
}

const TreatmentStep& PrescriptionForm::step() const {
    return work_.steps[static_cast<std::size_t>(viewed_ - 1)];
}

void PrescriptionForm::showStep(int number) {
    // An empty prescription gets one step so that step() has something to index: the caller's
    // appender builds it, or a default step when none was given.
    if (work_.steps.empty()) {
        if (append_)
            append_(work_);
        else
            work_.steps.emplace_back();
        // A new first step on a bi-colour head starts without a pause.
        if (biColourHead(power_.heads(), work_.steps.front().headName)) work_.steps.front().autoPause = 0;
    }
    work_.stepCount = static_cast<std::uint16_t>(work_.steps.size());
    // For example, number 30 with 5 steps views step 5 and number 0 views step 1.
    viewed_ = std::clamp(number, 1, stepCount());
    TreatmentStep& s = step();
    std::string head = s.headName;
    // selectHead writes the head's maximum power and spot area into the step through the pointers.
    power_.heads().selectHead(head, &s.headMaxPower, &s.spotArea);
    power_.setCurrentStep(work_, static_cast<std::size_t>(viewed_ - 1));
    // While creating, a step shorter than the minimum duration is raised to it each time it is
    // shown.
    if (creating_ && s.durationSeconds < kMinimumDuration) s.durationSeconds = kMinimumDuration;
    power_.recalculateDensities();
}

void PrescriptionForm::setRepeatDays(std::int64_t days) {
    // Clamped to 1..kMaxRepeatDays, so 0 becomes 1 and 100 becomes 30; ignored in view mode.
    if (creating_)
        work_.repeatDays = static_cast<std::uint16_t>(std::clamp<std::int64_t>(days, 1, kMaxRepeatDays));
}

void PrescriptionForm::setRecommended(std::int64_t count) {
    if (creating_)
        work_.recommendedCount =
            static_cast<std::uint16_t>(std::clamp<std::int64_t>(count, 1, kMaxRecommended));
}

void PrescriptionForm::setStepCount(std::int64_t count) {
    if (!creating_) return;
    const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(count, 1, kMaxSteps));
    // Shrinking drops steps from the end; n is at least 1, so the list never becomes empty.
    if (work_.steps.size() > n) work_.steps.resize(n);
    while (work_.steps.size() < n) {
        if (append_)
            append_(work_);
        else
            work_.steps.push_back(work_.steps.back());
    }
    // The viewed step stays unless it was removed, in which case the new last step is viewed.
    showStep(std::min(viewed_, static_cast<int>(n)));
}

void PrescriptionForm::viewStep(std::int64_t number) {
    // Clamping in 64 bits before the cast keeps a huge number from wrapping when narrowed to int.
    showStep(static_cast<int>(std::clamp<std::int64_t>(number, 1, stepCount())));
}

std::vector<std::string> PrescriptionForm::headList() const {
    std::vector<std::string> list = power_.heads().fillHeadList(HeadList::HeadType);
    const std::string mine = power_.heads().displayFormOf(step().headName);
    // A head the list does not offer is appended, so the step's own head can still be shown and
    // chosen; an empty display form is not added.
    if (!mine.empty() && std::find(list.begin(), list.end(), mine) == list.end()) list.push_back(mine);
    return list;
}

int PrescriptionForm::displayMode() const {
    return power_.displayMode;
}

StepDisplay PrescriptionForm::display() const {
    const TreatmentStep& s = step();
    StepDisplay d;
    d.head = power_.heads().displayFormOf(s.headName);
    d.averagePower = formatFixed(s.averagePower, 1);
    d.peakPower = formatFixed(s.peakPower, 1);
    d.area = formatFixed(s.spotArea, 2);
    d.percent = std::to_string(s.percentPower);
    d.powerDensity = formatFixed(s.powerDensity, 1);
    d.duration = std::to_string(s.durationSeconds);
    d.minutesSeconds = formatMinutesSeconds(s.durationSeconds);
    d.energyDensity = formatFixed(s.energyDensity, 3);
    // The two timing texts depend on the display mode as well as on the step's mode.
    const TimingText timing = timingDisplay(s, displayMode());
    d.timingA = timing.a;
    d.timingB = timing.b;
    d.mode = s.mode;
    d.waveform = s.waveform;
    d.pause = s.autoPause != 0;
    return d;
}

void PrescriptionForm::setHead(const std::string& name) {
    if (!creating_ || name.empty()) return;
    TreatmentStep& s = step();
    s.headName = name;
    s.userSet = 1;
    if (s.mode == kPulsed) {
        // A pulsed step's on and off times are raised to the minimum pulse time.
        s.frequencyOrTimeOn = std::max(s.frequencyOrTimeOn, kMinimumPulseTime);
        s.dutyOrTimeOff = std::max(s.dutyOrTimeOff, kMinimumPulseTime);
    }
    // Reshowing the step reselects the head, updating the maximum power and spot area before the
    // power is computed.
    showStep(viewed_);
    power_.computePower();
}

void PrescriptionForm::setMode(std::uint32_t mode) {
    // Modes above kPulsed and a mode equal to the current one are ignored.
    if (!creating_ || mode > kPulsed || step().mode == mode) return;
    TreatmentStep& s = step();
    s.mode = mode;
    s.userSet = 1;
    // The timing fields mean something else in each mode: keep them within the new mode's limits.
    if (mode == kPulsed) {
        s.frequencyOrTimeOn = std::clamp(s.frequencyOrTimeOn, kMinimumPulseTime, kMaximumPulseTime);
        s.dutyOrTimeOff = std::clamp(s.dutyOrTimeOff, kMinimumPulseTime, kMaximumPulseTime);
    } else if (mode == kModulation) {
        s.frequencyOrTimeOn = quantiseFrequency(s.frequencyOrTimeOn);
        s.dutyOrTimeOff = roundDuty(s.dutyOrTimeOff);
    }
    // Typed timing texts referred to the old mode's meaning of the fields, so they are no longer
    // treated as edits.
    edited_ &= ~(kEditedTimingA | kEditedTimingB);
    showStep(viewed_);
    power_.computePower();
}

void PrescriptionForm::setWaveform(int waveform) {
    if (!creating_ || waveform < 0 || waveform > 2) return;
    step().waveform = static_cast<std::uint16_t>(waveform);
    step().userSet = 1;
    showStep(viewed_);
    power_.computePower();
}

void PrescriptionForm::setDisplayMode(int displayMode) {
    // Unlike the step setters, this also applies in view mode.
    if (displayMode < 0 || displayMode > 2) return;
    power_.displayMode = displayMode;
    // Typed timing texts belong to the old form; the fields are shown anew.
    edited_ &= ~(kEditedTimingA | kEditedTimingB);
}

bool PrescriptionForm::pauseVisible() const {
    return creating_ && biColour_ && biColourHead(power_.heads(), step().headName);
}

bool PrescriptionForm::pauseEnabled() const {
    if (!creating_) return false;
    // The last step, which has no next step, can always take a pause; otherwise both it and the
    // next step must be on bi-colour heads.
    if (viewed_ >= stepCount()) return true;
    // viewed_ is 1-based, so as an index it names the next step.
    const auto next = static_cast<std::size_t>(viewed_);
    return biColourHead(power_.heads(), step().headName) &&
           biColourHead(power_.heads(), work_.steps[next].headName);
}

void PrescriptionForm::setPause(bool on) {
    if (!creating_) return;
    step().autoPause = on ? 1 : 0;
    step().userSet = 1;
}

void PrescriptionForm::markEdited(unsigned bit) {
    if (!creating_) return;
    // Bits accumulate until calculate clears them; enabling calculate also disables accept.
    edited_ |= bit;
    calculateEnabled_ = true;
}

void PrescriptionForm::calculate(const StepFieldTexts& texts) {
    if (!creating_) return;
    TreatmentStep& s = step();
    // With no typed edits the step is still recalculated and propagated.
    if (edited_) {
        // A field left empty or without a digit is not an entry: it keeps the step's value.
        const auto entered = [this](unsigned bit, const std::string& text) {
            return (edited_ & bit) && hasDigit(text);
        };
        StepEdit e;
        if (entered(kEditedPowerDensity, texts.powerDensity))
            e.powerDensity = parseFixed(texts.powerDensity, 1);
        // Percent and duration are read as whole numbers, power density with one decimal and
        // energy density with three; a negative energy density becomes 0.
        if (entered(kEditedPercent, texts.percent)) e.percentPower = parseFixed(texts.percent, 0);
        if (entered(kEditedDuration, texts.duration)) e.duration = parseFixed(texts.duration, 0);
        if (entered(kEditedEnergyDensity, texts.energyDensity))
            e.energyDensity = std::max(parseFixed(texts.energyDensity, 3), 0);
        // Timing is taken only when both texts hold a digit, even if just one of the fields was
        // typed.
        if ((edited_ & (kEditedTimingA | kEditedTimingB)) && hasDigit(texts.timingA) &&
            hasDigit(texts.timingB))
            e.timing = parseTimingFields(displayMode(), texts.timingA, texts.timingB);
        applyStepEdits(s, e, displayMode());
        // A duration derived from an energy density stays within the duration's own limits.
        if (e.energyDensity &&
            (s.durationSeconds < kMinimumDuration || s.durationSeconds > kMaximumDuration)) {
            s.durationSeconds = static_cast<std::uint16_t>(
                std::clamp<int>(s.durationSeconds, kMinimumDuration, kMaximumDuration));
            s.energyDensity =
                static_cast<std::int32_t>(static_cast<std::int64_t>(s.powerDensity) * s.durationSeconds / 10);
        }
    }
    // Edits are cleared even when their texts held no digit and were ignored.
    edited_ = 0;
    calculateEnabled_ = false;
    showStep(viewed_);
    power_.computePower();
    // Propagation comes after computePower, so it is given the recalculated step.
    propagateStep(work_, static_cast<std::size_t>(viewed_ - 1));
}

void PrescriptionForm::calculated() {
    // Edited bits are left as they are; only the calculate button state changes.
    calculateEnabled_ = false;
}

void PrescriptionForm::accept(const PauseQuestion& ask) {
    if (!creating_) return;
    // Only adjacent pairs are checked: a first step without a pause whose next step is on a
    // different head gets a question, numbered from 1, so i = 0 asks about steps 1 and 2.
    for (std::size_t i = 0; i + 1 < work_.steps.size(); ++i) {
        TreatmentStep& first = work_.steps[i];
        if (first.autoPause || !differentHeads(power_.heads(), first.headName, work_.steps[i + 1].headName))
            continue;
        const int n = static_cast<int>(i) + 1;
        // With no question function, no pause is added.
        if (ask && ask(n, n + 1)) first.autoPause = 1;
    }
    work_.stepCount = static_cast<std::uint16_t>(work_.steps.size());
    work_.defined = 1;
    // The whole working copy, steps included, replaces the caller's prescription.
    original_ = work_;
}

void PrescriptionForm::reject() {
    // The working copy is discarded in both modes; only creating clears the defined flag.
    if (creating_) original_.defined = 0;
}

} // namespace kelvora
