#pragma once
#include "prescription/treatment_records.h"

// New steps for the Create Prescription dialog when its number of steps is raised.
namespace kelvora {

class DefaultSteps {
public:
    // Appends one step to `prescription` (not user-set) and marks it defined. The first call after
    // startNewSeries() starts the family's first head; later calls continue from the last step
    // (a bi-colour step is followed by its partner colour). The caller keeps stepCount.
    void append(Prescription& prescription);
    // "Customize..." pressed: the next appended step is the first of a new series.
    void startNewSeries() { newSeries_ = true; }

private:
    bool newSeries_ = true;
};

} // namespace kelvora
