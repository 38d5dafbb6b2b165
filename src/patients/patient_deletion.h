#pragma once
#include <future>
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
// only once a MarkFlush of it is done, which the deletion runs while it writes the new index.
bool markDeletion(const std::string& code);

// Makes a written mark durable: its folder is flushed on a thread of its own from construction,
// so that the new index is written and flushed meanwhile and the two flushes overlap in place of
// following each other. done() waits for the flush; false (logged) when the mark may not have
// reached the disk. The destructor waits as well: no flush outlives its deletion.
class MarkFlush {
public:
    explicit MarkFlush(const std::string& code);
    bool done();

private:
    std::string path_;
    std::future<bool> flushed_; // not valid when no thread could be started: done() flushes itself
};

void unmarkDeletion(const std::string& code);

// Needs the index open for writing (no other station deletes meanwhile). True when `code` had a
// mark and the deletion it marks is now finished: the code's files are gone and it is free again.
bool finishMarkedDeletion(PatientSession& session, const std::string& code);

// Finishes or undoes every marked deletion in the history folder (at start-up). Does nothing
// while another station writes the index, or when there is no index.
void finishInterruptedDeletions(PatientSession& session);

} // namespace kelvora
