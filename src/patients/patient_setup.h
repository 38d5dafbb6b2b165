#pragma once

namespace kelvora {

// Wires the patient records into the program at start-up: the exit steps (closing the patient
// files, the backup offer), the "Existing..." availability and the prescription details lines.
// Deletions that a crash interrupted are finished or undone first.
void installPatientRecords();

} // namespace kelvora
