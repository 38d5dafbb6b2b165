/*
 * Decides whether a prescription needs bi-colour heads and whether the attached unit refuses it.
 * Each step's head name is first turned into its normal name by Heads, so display and alias forms
 * match too.
 */
#include "prescription/bicolour_rule.h"

#include <algorithm>

#include "prescription/head_names.h"
#include "prescription/heads.h"

namespace kelvora {

// True on the first step whose normalised head name is bi-colour; an empty prescription gives
// false.
bool usesBiColourHead(const Heads& heads, const Prescription& prescription) {
    return std::any_of(
        prescription.steps.begin(), prescription.steps.end(),
        [&heads](const TreatmentStep& step) { return isBiColourName(heads.normalised(step.headName)); });
}

bool mcuRefusesBiColour(const Heads& heads, const Prescription& prescription) {
    // The firmware check comes first, so steps are scanned only when the unit lacks bi-colour
    // support.
    return !heads.biColourAccepted() && usesBiColourHead(heads, prescription);
}

} // namespace kelvora
