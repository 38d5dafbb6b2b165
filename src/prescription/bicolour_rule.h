#pragma once

#include "prescription/treatment_records.h"

namespace kelvora {

// A prescription that a unit without bi-colour firmware must not run: one of its steps uses a
// bi-colour head, by the head's normal name (a display or alias form counts too). Every place
// that refuses such a prescription asks this one question.
bool usesBiColourHead(const Prescription& prescription);

} // namespace kelvora
