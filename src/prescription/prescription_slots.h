#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "prescription/treatment_records.h"

namespace kelvora {

inline constexpr int kPrescriptionSlots = 3;

// What the open patient's history says about one prescription slot (A, B, C).
struct TreatmentSlot {
    std::uint16_t nextApplication = 0; // 0 or 1 when none has been given
    std::uint16_t recommended = 0;
    std::string title; // at most 185 characters
};

// The open patient's three prescription slots (A, B, C): each slot's prescription and what the
// history says about it, and the slot in use. The patient session owns the one the program uses
// and hands it to whoever prescribes, runs, logs or prints; tests build their own.
class PrescriptionSlots {
public:
    PrescriptionSlots() = default;
    PrescriptionSlots(const PrescriptionSlots&) = delete;
    PrescriptionSlots& operator=(const PrescriptionSlots&) = delete;

    std::array<Prescription, kPrescriptionSlots>& prescriptionSlots() { return prescriptions_; }
    const std::array<Prescription, kPrescriptionSlots>& prescriptionSlots() const { return prescriptions_; }
    std::array<TreatmentSlot, kPrescriptionSlots>& treatmentSlots() { return slots_; }
    const std::array<TreatmentSlot, kPrescriptionSlots>& treatmentSlots() const { return slots_; }

    int currentSlotIndex() const { return inUse_; }
    void setCurrentSlotIndex(int index); // out-of-range indexes are ignored
    Prescription& currentPrescription() { return prescriptions_[static_cast<std::size_t>(inUse_)]; }
    const Prescription& currentPrescription() const {
        return prescriptions_[static_cast<std::size_t>(inUse_)];
    }
    TreatmentSlot& currentSlot() { return slots_[static_cast<std::size_t>(inUse_)]; }
    const TreatmentSlot& currentSlot() const { return slots_[static_cast<std::size_t>(inUse_)]; }

    // Empties a slot and its prescription (the current slot when none is named); out-of-range
    // slots are ignored.
    void clearSlot();
    void clearSlot(int slot);
    void clearAllSlots();

    // The title of a slot whose last prescription has been completed.
    static std::string completedTitle();

private:
    std::array<Prescription, kPrescriptionSlots> prescriptions_;
    std::array<TreatmentSlot, kPrescriptionSlots> slots_;
    int inUse_ = 0;
};

} // namespace kelvora
