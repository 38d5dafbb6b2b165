#pragma once
#include <deque>
#include <optional>
#include <string>

#include "patients/comment_file.h"
#include "patients/history_record.h"
#include "patients/patient_index_entry.h"
#include "patients/patient_session.h"
#include "prescription/heads.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace kelvora::test {

// Comments answered from a script; an empty script rejects.
class ScriptedComments : public CommentPrompter {
public:
    std::optional<std::string> askComment(const std::string& title) override;
    std::deque<std::optional<std::string>> script;
    std::deque<std::string> titles;
};

// A fresh working folder with an empty "patients" history folder, scripted messages and comments,
// the clock at 5 January 2014 10:30 and a patient session (with its slots) of its own.
class PatientFixture {
public:
    PatientFixture();
    ~PatientFixture();
    PatientFixture(const PatientFixture&) = delete;
    PatientFixture& operator=(const PatientFixture&) = delete;

    TempWorkDir dir;
    ScriptedPrompter messages;
    ScriptedComments comments;
    Heads heads;
    // Declared after the folder, so that its files are closed before the folder goes.
    PatientSession session{heads};
    PrescriptionSlots& prescriptions() { return session.prescriptions(); }

    std::string file(const std::string& name) const { return dir.file("patients/" + name); }
    // Texts of the messages shown so far.
    std::string shownTexts() const;
    std::string errorLog() const { return readFile(dir.file("KelvoraError.txt")); }
};

// The bytes of `code`'s history: through the hold when its patient is selected (Windows lets no
// other open read a held file), else from the file.
std::string historyFileBytes(PatientSession& session, const std::string& code);

// `text` with the history folder named as this system writes a path: "patients/" on POSIX,
// "patients\" on Windows (messages show the paths the program opens).
std::string onThisSystem(std::string text);

void setTestDate(int year, int month, int day);

PatientIndexEntry makeEntry(const std::string& name, const std::string& code);
// Makes `entry` the current patient and appends it to the index.
void addPatient(PatientSession& session, const PatientIndexEntry& entry);

std::string indexBytes(const std::vector<PatientIndexEntry>& entries);
std::string recordBytes(const HistoryRecord& record);
HistoryRecord recordFrom(const std::string& bytes, std::size_t index);
HistoryRecord makeRecord(int type, int slot, int number = 0, int count = 0, int section = 0, int value = 0,
                         const std::string& text = "");

} // namespace kelvora::test
