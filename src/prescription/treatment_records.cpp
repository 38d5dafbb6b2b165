#include "prescription/treatment_records.h"

namespace kelvora {
namespace {
std::array<Prescription, kPrescriptionSlots> slots;
int slotInUse = 0;
} // namespace

void freeSteps(Prescription& prescription) {
    prescription.steps.clear();
}

void copyPrescription(Prescription& destination, const Prescription& source) {
    if (&destination == &source) return;
    destination = source;
}

std::array<Prescription, kPrescriptionSlots>& prescriptionSlots() {
    return slots;
}

int currentSlotIndex() {
    return slotInUse;
}

void setCurrentSlotIndex(int index) {
    if (index >= 0 && index < kPrescriptionSlots) slotInUse = index;
}

Prescription& currentPrescription() {
    return slots[static_cast<std::size_t>(slotInUse)];
}

} // namespace kelvora
