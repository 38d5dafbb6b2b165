/*
 * Holds the slot in use within 0..2 and empties a slot by resetting both its history record and
 * its prescription, freeing the prescription's steps.
 */
#include "prescription/prescription_slots.h"

namespace kelvora {

void PrescriptionSlots::setCurrentSlotIndex(int index) {
    if (index >= 0 && index < kPrescriptionSlots) inUse_ = index;
}

void PrescriptionSlots::clearSlot(int slot) {
    if (slot < 0 || slot >= kPrescriptionSlots) return;
    const auto s = static_cast<std::size_t>(slot);
    // The history record goes back to its defaults: no next application, no recommended count and
    // no title.
    slots_[s] = TreatmentSlot{};
    Prescription& p = prescriptions_[s];
    // The steps are freed before the counters are zeroed.
    freeSteps(p);
    p.repeatDays = 0;
    p.recommendedCount = 0;
    p.stepCount = 0;
    // An empty prescription must not be taken for one that can be sent.
    p.defined = 0;
    p.treatmentName.clear();
    p.tutorLink.clear();
}

void PrescriptionSlots::clearSlot() {
    clearSlot(inUse_);
}

void PrescriptionSlots::clearAllSlots() {
    for (int s = 0; s < kPrescriptionSlots; ++s) clearSlot(s);
}

std::string PrescriptionSlots::completedTitle() {
    return "Last prescribed treatments completed";
}

} // namespace kelvora
