#pragma once
#include <string>

// A patient's deletion is marked before the index loses the entry, so that one interrupted midway
// (a crash, a power cut) is finished or undone later instead of leaving history files that would
// refuse the code to every new patient. The mark is the file "<code>.del" in the history folder,
// written and made durable before the new index replaces the old one and removed once the
// patient's files are gone. What a mark found later means follows from the index alone: the code still
// listed means the index was never replaced (the mark goes, the files stay with their patient);
// the code gone means the files are the deleted patient's (they go, then the mark).
namespace kelvora {

class PatientSession;

std::string deletionMarkPath(const std::string& code);
// Written once it returns true; false (logged) when the mark could not be written. It is durable
// only once makeMarkDurable() succeeds, which the deletion leaves until the new index is flushed:
// one flush of the folder then covers both.
bool markDeletion(const std::string& code);
// Flushes the mark's folder; false (logged) when it may not have reached the disk.
bool makeMarkDurable(const std::string& code);
void unmarkDeletion(const std::string& code);

// Needs the index open for writing (no other station deletes meanwhile). True when `code` had a
// mark and the deletion it marks is now finished: the code's files are gone and it is free again.
bool finishMarkedDeletion(PatientSession& session, const std::string& code);

// Finishes or undoes every marked deletion in the history folder (at start-up). Does nothing
// while another station writes the index, or when there is no index.
void finishInterruptedDeletions(PatientSession& session);

} // namespace kelvora
