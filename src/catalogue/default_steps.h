#pragma once
#include "prescription/treatment_records.h"

// New steps for the Create Prescription dialog when its number of steps is raised.
namespace kelvora {

class Heads;

// The heads of a new step come from `heads`, which selects them on the way.
class DefaultSteps {
public:
    explicit DefaultSteps(Heads& heads) : heads_(heads) {}

    // Appends one step to `prescription` (not user-set) and marks it defined. The first call after
    // startNewSeries() starts the family's first head; later calls continue from the last step
    // (a bi-colour step is followed by its partner colour). The caller keeps stepCount.
    void append(Prescription& prescription);
    // "Customize..." pressed: the next appended step is the first of a new series.
    void startNewSeries() { newSeries_ = true; }

private:
    Heads& heads_;
    bool newSeries_ = true;
};

} // namespace kelvora
