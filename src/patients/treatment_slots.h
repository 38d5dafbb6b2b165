#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "prescription/treatment_records.h"

namespace kelvora {

class PatientSession;

// What the open patient's history says about one prescription slot (A, B, C). The slot's
// prescription itself is the matching entry of prescriptionSlots().
struct TreatmentSlot {
    std::uint16_t nextApplication = 0; // 0 or 1 when none has been given
    std::uint16_t recommended = 0;
    std::string title; // at most 185 characters
};

std::array<TreatmentSlot, kPrescriptionSlots>& treatmentSlots();
TreatmentSlot& currentSlot();

// Empties a slot and its prescription (the current slot when none is named).
void clearSlot();
void clearSlot(int slot);
void clearAllSlots();

// The title of a slot whose last prescription has been completed.
std::string completedTitle();

// Rebuilds the three slots from the tail of the open history; the current slot index stays.
void rebuildSlots(const PatientSession& session);

// Reads back the prescription logged around record `index` of the open history. With
// `updateSlot` the slot's title and recommended count are set too (slot = the record's slot),
// and a damaged prescription clears that slot.
bool readLoggedPrescription(const PatientSession& session, std::size_t index, Prescription& into,
                            bool updateSlot);
// From record `index` backwards, the latest prescription record of `slot`.
bool findGoverningPrescription(const PatientSession& session, std::size_t index, int slot,
                               std::size_t& found);
// The record at a file offset: its factor, and for prescriptions, applications and completions
// the prescription it belongs to (the slots are not touched).
std::optional<Prescription> readRecordAt(const PatientSession& session, std::int64_t offset, int& factorOut);

} // namespace kelvora
