#pragma once
#include <cstdint>
#include <optional>

#include "prescription/prescription_slots.h"

namespace kelvora {

class PatientSession;

// Rebuilds the three slots from the tail of the open history; the current slot index stays.
void rebuildSlots(const PatientSession& session, PrescriptionSlots& prescriptions);

// Reads back the prescription logged around record `index` of the open history. With
// `updateSlots` the slot's title and recommended count are set there too (slot = the record's
// slot), and a damaged prescription clears that slot.
bool readLoggedPrescription(const PatientSession& session, std::size_t index, Prescription& into,
                            PrescriptionSlots* updateSlots = nullptr);
// From record `index` backwards, the latest prescription record of `slot`.
bool findGoverningPrescription(const PatientSession& session, std::size_t index, int slot,
                               std::size_t& found);
// The record at a file offset: its factor, and for prescriptions, applications and completions
// the prescription it belongs to (the slots are not touched).
std::optional<Prescription> readRecordAt(const PatientSession& session, std::int64_t offset, int& factorOut);

} // namespace kelvora
