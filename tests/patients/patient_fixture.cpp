/*
 * Implements the patient test fixture and its byte-building helpers. The fixture makes the history
 * folder, fixes the clock and routes comment prompts to a script. When it is destroyed it closes
 * the patient and removes the fixed clock. The free helpers build index entries, history records
 * and whole index files through the program's own encoders. Tests can then write files directly
 * and compare results byte for byte. historyFileBytes and onThisSystem let the same expectations
 * hold on POSIX and on Windows.
 */
#include "patient_fixture.h"

#include <filesystem>

#include "patients/patient_files.h"
#include "platform/clock.h"
#include "prescription/treatment_records.h"
#include "support/folders.h"

namespace kelvora::test {

std::optional<std::string> ScriptedComments::askComment(const std::string& title) {
    // The title is kept even when the script is empty and the prompt is rejected, so tests can
    // check that a prompt was asked at all.
    titles.push_back(title);
    if (script.empty()) return std::nullopt;
    auto answer = script.front();
    script.pop_front();
    return answer;
}

void setTestDate(int year, int month, int day) {
    // The date is captured by value, so the clock keeps answering after setTestDate returns. The
    // time is always 10:30.
    setClock([=] {
        LocalTime t;
        t.year = year;
        t.month = month;
        t.day = day;
        t.hour = 10;
        t.minute = 30;
        return t;
    });
}

PatientFixture::PatientFixture() {
    makeFolder(dir.file("patients"));
    setTestDate(2014, 1, 5);
    // session is declared after comments, so it is destroyed first and the prompter it points to
    // outlives it.
    session.hooks().commentPrompter = &comments;
}

PatientFixture::~PatientFixture() {
    // Opening the empty code closes any patient, and the flag is cleared, so the session is torn
    // down with no history open or marked as changed.
    session.openPatient("");
    session.setHistoryModified(false);
    // An empty function replaces the fixed date, so a later test does not start on 5 January 2014
    // by accident.
    setClock({});
}

std::string PatientFixture::shownTexts() const {
    std::string all;
    for (const Message& m : messages.shown()) all += "[" + m.caption + "] " + m.text + "\n";
    return all;
}

PatientIndexEntry makeEntry(const std::string& name, const std::string& code) {
    PatientIndexEntry e;
    e.setName(name);
    e.setCode(code);
    // These defaults (age 1, build 1, day 1, year 1960) match what clearCurrentPatient resets a
    // patient to.
    e.setAge(1);
    e.setBuild(1);
    e.setBirthDay(1);
    e.setBirthYear(1960);
    return e;
}

void addPatient(PatientSession& session, const PatientIndexEntry& entry) {
    session.currentPatient() = entry;
    // closeIndex runs whether or not the open succeeded. If another holder refuses the open,
    // nothing is appended and the helper reports nothing.
    if (session.openIndexForWriting()) session.appendEntry();
    session.closeIndex();
}

std::string indexBytes(const std::vector<PatientIndexEntry>& entries) {
    // These are the same four bytes a fresh index is written with. An empty vector gives only this
    // header, the file a deleted last patient leaves.
    std::string bytes{'\x02', '\x40', '\0', '\0'};
    for (const auto& e : entries) {
        unsigned char raw[kIndexEntrySize];
        encodeIndexEntry(e, raw);
        // Entries follow in the order given, each exactly kIndexEntrySize bytes, so a test can
        // build a damaged or huge index without going through a session.
        bytes.append(reinterpret_cast<const char*>(raw), sizeof raw);
    }
    return bytes;
}

std::string recordBytes(const HistoryRecord& record) {
    unsigned char raw[kHistoryRecordSize];
    encodeHistoryRecord(record, raw);
    return std::string(reinterpret_cast<const char*>(raw), sizeof raw);
}

HistoryRecord recordFrom(const std::string& bytes, std::size_t index) {
    // Record 0 starts right after the history header. `bytes` must hold the header and at least
    // index + 1 whole records.
    return decodeHistoryRecord(reinterpret_cast<const unsigned char*>(bytes.data() + kHistoryHeaderSize +
                                                                      index * kHistoryRecordSize));
}

HistoryRecord makeRecord(int type, int slot, int number, int count, int section, int value,
                         const std::string& text) {
    HistoryRecord r;
    r.recordType = type;
    r.day = 5;
    r.month = 0;
    // The record carries day 5 of 2014, the year and day of the fixture's clock.
    r.year = 2014;
    r.slot = slot;
    r.number = number;
    r.count = count;
    r.section = section;
    // Values outside 0..65535 wrap modulo 65536 in this cast.
    r.value = static_cast<std::uint16_t>(value);
    setPayloadText(r.payload, text);
    return r;
}

std::string historyFileBytes(PatientSession& session, const std::string& code) {
    // When this session has the patient's file open, the bytes come through the session's hold
    // instead of a second open.
    if (session.patientFileOpen() && session.openPatientCode() == code) return session.openHistoryFileBytes();
    return readFile(historyPath(code));
}

std::string onThisSystem(std::string text) {
    const std::string folder =
        std::string("patients") + static_cast<char>(std::filesystem::path::preferred_separator);
    for (std::size_t at = text.find("patients/"); at != std::string::npos;
         at = text.find("patients/", at + 1))
        text.replace(at, folder.size(), folder);
    return text;
}

} // namespace kelvora::test
