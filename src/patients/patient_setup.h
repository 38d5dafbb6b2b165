#pragma once

namespace kelvora {

// Wires the patient records into the program at start-up: the exit steps (closing the patient
// files, the backup offer), the "Existing..." availability and the prescription details lines.
void installPatientRecords();

} // namespace kelvora
