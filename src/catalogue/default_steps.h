#pragma once
#include "prescription/treatment_records.h"

// New steps for the Create Prescription dialog when its number of steps is raised.
namespace kelvora {

// Appends one step to `prescription` (not user-set) and marks it defined. The first call after
// resetDefaultSteps() starts the family's first head; later calls continue from the last step
// (a bi-colour step is followed by its partner colour). The caller keeps stepCount.
void appendDefaultStep(Prescription& prescription);
// "Customize..." pressed: the next appended step is the first of a new series.
void resetDefaultSteps();

} // namespace kelvora
