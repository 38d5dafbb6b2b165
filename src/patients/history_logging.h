#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace kelvora {

class Heads;

class PatientSession;
struct Prescription;

// Writers of the open patient's history. Each appends its records whole, flushed, at the end.

// After a treatment has been prescribed into the current slot.
void logPrescription(PatientSession& session, bool newlyChosen);
// When an application ends (the treatment clock's elapsed time).
void logApplication(PatientSession& session);
// When the patient's factors were edited; `previousText` names the old ones.
void logFactorsChanged(PatientSession& session, const std::string& previousText);

// Makes the current slot's prescription the active one and sends it when it can run.
void activateSlotPrescription(PatientSession& session, const std::string& code);

// Energy applied by `prescription` (the current slot's) in `seconds`, in thousandths of J/cm².
std::uint32_t appliedEnergyDensity(Heads& heads, const Prescription& prescription, unsigned seconds);

// The five lines under "Prescription Details:" for the current slot.
std::array<std::string, 5> prescriptionDisplayLines(const PatientSession& session);

} // namespace kelvora
