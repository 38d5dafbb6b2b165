/*
 * Builds each step added to a prescription. The first step of a series gets defaults on the
 * family's first head, and later steps copy the last one. After a bi-colour step the partner
 * colour's head is used, copied from the step before when that step already used it. Heads
 * supplies the head names, and selectHead also fills each new head's maximum power and spot area.
 */
#include "catalogue/default_steps.h"

#include "prescription/head_names.h"
#include "prescription/heads.h"

namespace kelvora {
namespace {

// An empty head falls back to the placeholder name; peak and average power both start at the
// head's maximum power as filled in by selectHead.
void giveDefaults(Heads& heads, TreatmentStep& s, const std::string& head) {
    s.headName = head.empty() ? kPlaceholderHeadName : head;
    s.durationSeconds = 1;
    s.mode = kContinuous;
    s.percentPower = 100;
    s.waveform = 0;
    s.frequencyOrTimeOn = 10;
    s.dutyOrTimeOff = 10;
    s.optionalStep = 0;
    std::string selected = s.headName;
    heads.selectHead(selected, &s.headMaxPower, &s.spotArea);
    s.peakPower = s.averagePower = s.headMaxPower;
}

// Every value but userSet is copied, and optionalStep is reset, so a copied step is never
// optional.
void copyValues(TreatmentStep& s, const TreatmentStep& from) {
    s.headName = from.headName;
    s.durationSeconds = from.durationSeconds;
    s.mode = from.mode;
    s.autoPause = from.autoPause;
    s.percentPower = from.percentPower;
    s.frequencyOrTimeOn = from.frequencyOrTimeOn;
    s.dutyOrTimeOff = from.dutyOrTimeOff;
    s.waveform = from.waveform;
    s.headMaxPower = from.headMaxPower;
    s.spotArea = from.spotArea;
    s.peakPower = from.peakPower;
    s.averagePower = from.averagePower;
    s.optionalStep = 0;
}

// A red bi-colour step is followed by its partner without a pause.
std::uint32_t pauseAfter(Heads& heads, const std::string& head) {
    return isBiColourName(heads.normalised(head)) && heads.isRedHead(head) ? 0 : 1;
}

} // namespace

void DefaultSteps::append(Prescription& p) {
    TreatmentStep s;
    const std::size_t n = p.steps.size();
    if (newSeries_) {
        const std::string head = heads_.firstHeadOfFamily();
        giveDefaults(heads_, s, head);
        s.autoPause = pauseAfter(heads_, head);
    } else if (n == 0) {
        giveDefaults(heads_, s, heads_.firstHeadOfFamily());
        s.autoPause = 1;
    } else {
        const TreatmentStep& last = p.steps[n - 1];
        const TreatmentStep* before = n > 1 ? &p.steps[n - 2] : nullptr;
        // After a red bi-colour step comes the second head, after any other bi-colour step the
        // first. When the step before already used that head, its values are repeated; otherwise
        // defaults are given, with a pause after a red step.
        if (!isBiColourName(heads_.normalised(last.headName))) {
            copyValues(s, last);
        } else {
            const bool red = heads_.isRedHead(last.headName);
            const std::string head = red ? heads_.secondHeadOfFamily() : heads_.firstHeadOfFamily();
            if (before && heads_.normalised(before->headName) == heads_.normalised(head)) {
                copyValues(s, *before);
            } else {
                giveDefaults(heads_, s, head);
                s.autoPause = red ? 1 : pauseAfter(heads_, head);
            }
        }
    }
    // Only the first call after startNewSeries starts over, because newSeries_ is cleared here.
    heads_.normaliseHeadName(s.headName);
    s.userSet = 0;
    p.steps.push_back(s);
    p.defined = 1;
    newSeries_ = false;
}

} // namespace kelvora
