#pragma once
#include <string>

#include "patients/patient_factors.h"
#include "patients/patient_index_entry.h"

namespace kelvora {

// The rules of the Factors dialog (120) over one entry: the current patient (view-only when one
// is selected) or the New/Edit dialog's working copy.
class FactorsForm {
public:
    FactorsForm(PatientIndexEntry& entry, bool viewOnly);

    bool viewOnly() const { return viewOnly_; }
    int option(FactorGroup group) const { return options_[static_cast<int>(group)]; }
    void choose(FactorGroup group, int option);
    bool acceptEnabled() const { return !viewOnly_ && changed_; }

    // The chosen option's deviation from 100, as a signed whole number ("-10", "20").
    std::string deviationText(FactorGroup group) const;
    // 100 + the three deviations with two decimals ("1.20").
    std::string resultText() const;

    // Writes the three options into the entry.
    void accept();

private:
    PatientIndexEntry& entry_;
    bool viewOnly_;
    bool changed_ = false;
    int options_[3];
};

} // namespace kelvora
