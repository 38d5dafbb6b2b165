#pragma once
#include <optional>
#include <string>
#include <vector>

#include "patients/patient_index_entry.h"

namespace kelvora {

// The history folder as a prefix ending with a separator, as stored ("patients\"); file names
// are formed with room for `maxLen` characters.
std::string historyFolder(std::size_t maxLen = 199);
// The index file's native path.
std::string indexPath();

// The index is never held: each operation opens it, works and closes it again. The handle
// lives in one module-level slot.
void openIndexForReading();
bool openIndexForWriting();
void closeIndex();
bool indexIsOpen();
bool indexAvailable();

// Need the index open. Keys compare exactly (case-sensitive).
bool findEntry(const std::string& key, bool byCode);
PatientIndexEntry fetchEntry(bool byCode, const std::string& key);
// 0: neither is taken; 1: the code is; 2: the name is (also when one entry has both).
int checkUnique(const std::string& name, const std::string& code);
// Whether an entry with another code has this name (editing a patient).
bool nameTakenByAnother(const std::string& name, const std::string& code);
// Need the index open for writing.
bool rewriteEntry(const std::string& code);
bool appendEntry();

// Whether an entry has this code; quiet (a scan for the program's own checks). Needs the index open.
bool codeListed(const std::string& code);

// Why a deletion left everything as it was.
enum class DeleteRefusal { None, IndexBusy, PatientOpen, Failed };
// Opens and closes the index itself, then removes the patient's files. Refused, with a message,
// while another station has the patient open; false when the index was left as it was (`why`
// then says why; only the open patient is told here).
bool deleteEntry(const std::string& code, DeleteRefusal* why = nullptr);
void reloadCurrentPatient(const std::string& code);
// Every entry in file order (the patient lists); empty when the index cannot be read.
std::vector<PatientIndexEntry> readIndexEntries();

// The current patient: an empty name means none is selected.
PatientIndexEntry& currentPatient();
const std::string& previousPatientCode();
std::optional<std::string> clearCurrentPatient(bool newPatient);
std::optional<std::string> currentPatientCode();

} // namespace kelvora
