#pragma once

namespace kelvora {

class PageOutput;
class PatientSession;

// Prints the open patient's history on `out`, which holds a begun document on its first page:
// the patient header, every record with its comment, then on request the full details of every
// logged prescription and the head details of the catalogue. The selected head is kept.
void printHistory(const PatientSession& session, PageOutput& out, bool withPrescriptions, bool withHeads);
// Asks whether to add the prescription details and the head details ("Print History", Yes and
// No), then prints.
void askAndPrintHistory(const PatientSession& session, PageOutput& out);

} // namespace kelvora
