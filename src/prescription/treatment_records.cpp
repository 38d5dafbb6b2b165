/*
 * Empties a prescription's step list, and copies one prescription over another, cutting both names
 * to their stored limits and marking the destination defined whenever it receives any step.
 */
#include "prescription/treatment_records.h"

namespace kelvora {
void freeSteps(Prescription& prescription) {
    prescription.steps.clear();
}

void copyPrescription(Prescription& destination, const Prescription& source) {
    if (&destination == &source) return;
    destination.repeatDays = source.repeatDays;
    destination.recommendedCount = source.recommendedCount;
    destination.stepCount = source.stepCount;
    destination.defined = source.defined;
    // A longer name loses its tail; for example, a 200-byte name keeps its first 185 bytes.
    destination.treatmentName = source.treatmentName.substr(0, kTreatmentNameMax);
    destination.tutorLink = source.tutorLink.substr(0, kTutorLinkMax);
    destination.steps = source.steps;
    if (!destination.steps.empty()) destination.defined = 1;
}

} // namespace kelvora
