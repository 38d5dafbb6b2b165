#pragma once

#include "prescription/treatment_records.h"

namespace kelvora {

class Heads;

// A prescription that a unit without bi-colour firmware must not run: one of its steps uses a
// bi-colour head, by the head's normal name (a display or alias form counts too).
bool usesBiColourHead(const Heads& heads, const Prescription& prescription);

// The attached unit cannot run `prescription`: its firmware has no bi-colour heads and the
// prescription uses one. Every place that refuses such a prescription asks this one question.
bool mcuRefusesBiColour(const Heads& heads, const Prescription& prescription);

} // namespace kelvora
