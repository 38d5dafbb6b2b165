#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvora {

class PatientSession;

// How one line of the history list reads; the text itself is made only when it is shown.
enum class HistoryLineKind : std::uint8_t {
    NewPatient,
    Prescription,
    BrokenPrescription, // a sequence that failed its checks: "[Corrupted]"
    ApplicationTimed,   // dose and total time from the second record
    ApplicationBare,    // no second record: the line ends after the colon
    ApplicationOld,     // older single-record form: dose without time
    Completed,
    FactorsChanged,
    UnitComment,
    Unknown,
    NoData, // no history open
};

// One line of the list: the record it starts at and how many records it took.
struct HistoryLine {
    std::uint32_t record = 0;
    std::uint16_t records = 1;
    HistoryLineKind kind = HistoryLineKind::NoData;
};

// The lines of the open history, oldest first. With `allSlots` false, prescriptions,
// applications and completions of other slots than the current one are left out. Without an
// open history: "Unable to open history" and the single no-data line.
std::vector<HistoryLine> fillHistoryList(const PatientSession& session, bool allSlots);
// The same scan without the message or the filter, for the printout.
std::vector<HistoryLine> scanHistory(const PatientSession& session);
// The same into `lines`, whose room serves the next history of a scan over a practice.
void scanHistory(const PatientSession& session, std::vector<HistoryLine>& lines);

// File offset of the line's record (0 for the no-data line).
std::int64_t lineOffset(const HistoryLine& line);
// '*' when the line's record carries a comment that can be viewed, ' ' otherwise.
char lineMarker(const PatientSession& session, const HistoryLine& line);
// What the list draws: the marker, a blank and the record's text.
std::string lineDisplayText(const PatientSession& session, const HistoryLine& line);
// The whole line: the ten-digit offset key, a tab, then the display text.
std::string lineKeyedText(const PatientSession& session, const HistoryLine& line);

// The applied dose in thousandths of J/cm² and the total time in seconds (0 when none).
std::uint32_t lineDose(const PatientSession& session, const HistoryLine& line);
unsigned lineSeconds(const PatientSession& session, const HistoryLine& line);
// The dose texts after the colon, as both the list and the printout show them.
std::string lineDoseText(const PatientSession& session, const HistoryLine& line);

// Texts shared with the printout.
std::string prescriptionNames(const PatientSession& session, std::size_t firstHeading, std::size_t headings);
std::string recordDateText(const PatientSession& session, std::size_t record, int flags);

} // namespace kelvora
