#include "prescription/bicolour_rule.h"

#include <algorithm>

#include "prescription/head_names.h"

namespace kelvora {

bool usesBiColourHead(const Prescription& prescription) {
    return std::any_of(prescription.steps.begin(), prescription.steps.end(),
                       [](const TreatmentStep& step) { return isBiColourName(normalised(step.headName)); });
}

} // namespace kelvora
