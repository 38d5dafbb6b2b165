/*
 * Keeps the Factors dialog's three choices (age, complexion, build) as option indices 0 to 2,
 * seeded from the entry and written back only by accept(). Deviation and result texts are worked
 * out from factorPercent of each chosen option.
 */
#include "patients/factors_form.h"

#include <cstdio>
#include <cstdlib>

namespace kelvora {

FactorsForm::FactorsForm(PatientIndexEntry& entry, bool viewOnly)
    : entry_(entry), viewOnly_(viewOnly), options_{entry.age(), entry.complexion(), entry.build()} {}

void FactorsForm::choose(FactorGroup group, int option) {
    // Re-choosing the same option still sets changed_, which is enough to enable Accept.
    if (viewOnly_ || option < 0 || option > 2) return;
    options_[static_cast<int>(group)] = option;
    changed_ = true;
}

std::string FactorsForm::deviationText(FactorGroup group) const {
    return std::to_string(factorPercent(group, option(group)) - 100);
}

std::string FactorsForm::resultText() const {
    int total = 100;
    // E.g. percents 90, 120 and 100 give 100 - 10 + 20 + 0 = 110, shown as "1.10"; a total of -5
    // would show "-0.05".
    for (int g = 0; g < 3; ++g) total += factorPercent(static_cast<FactorGroup>(g), options_[g]) - 100;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%d.%02d", total < 0 ? "-" : "", std::abs(total) / 100,
                  std::abs(total) % 100);
    return buf;
}

void FactorsForm::accept() {
    entry_.setAge(options_[0]);
    entry_.setComplexion(options_[1]);
    entry_.setBuild(options_[2]);
}

} // namespace kelvora
