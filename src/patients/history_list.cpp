/*
 * Turns the open history's records into list lines and the texts those lines show. scan walks the
 * record bytes from the start, and nextLine classifies the record at each position and says how
 * many records its line covers, so the next line starts right after it. Prescriptions are measured
 * by prescriptionLength against the layout logPrescription writes. A line keeps only a record
 * index, a count and a kind; the text functions read the session's records again each time a line
 * is shown or printed, so a line only has meaning while the same history stays open.
 */
#include "patients/history_list.h"

#include <cstdio>

#include "patients/history_dates.h"
#include "patients/history_record.h"
#include "patients/patient_session.h"
#include "platform/prompter.h"
#include "prescription/fixed_text.h"
#include "prescription/treatment_records.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

// String-table identifiers passed to LoadString; the printout declares the same values for the
// same texts.
constexpr int kCustomTreatment = 232;
constexpr int kNameSeparator = 233;
constexpr int kUnknownRecord = 274;

// Records lie back to back after the session's record pointer, so record i starts i *
// kHistoryRecordSize bytes in; the caller keeps the index below historyRecordCount.
RecordKey keyAt(const PatientSession& session, std::size_t index) {
    return recordKey(session.historyRecordBytes() + index * kHistoryRecordSize);
}

// The record's `value`, read without decoding the rest.
unsigned valueAt(const PatientSession& session, std::size_t index) {
    // Bytes 6 and 7 form a 16-bit number with the low byte first: 0x05 followed by 0x01 gives 261.
    const unsigned char* raw = session.historyRecordBytes() + index * kHistoryRecordSize;
    return raw[6] | (raw[7] << 8);
}

// A prescription from `first`: four headings, then as many step records as heading 3 names.
// Returns the records that passed the checks; `whole` tells whether all of them did. A record
// that breaks the sequence is not taken, so it gets a line of its own; the first record is
// always taken, so the scan moves on.
std::size_t prescriptionLength(const PatientSession& session, std::size_t first, std::size_t count,
                               bool& whole) {
    // The heading loop stops at the first record that lies past the end or is not heading k of 4
    // in section 0.
    std::size_t at = first;
    for (int k = 1; k <= 4; ++k, ++at) {
        if (at >= count) break;
        const RecordKey r = keyAt(session, at);
        if (r.recordType != PrescriptionRecord || r.section != 0 || r.number != k || r.count != 4) break;
    }
    whole = false;
    // With fewer than four good headings, the good ones form a broken line. When even the first
    // fails, the line is that one record, so the caller always moves on by at least one.
    if (at - first < 4) return at > first ? at - first : 1;
    // Heading 3 holds the step count. With 5 there, five section-1 records must follow, each with
    // count 5, and the line then takes 4 + 5 = 9 records.
    const unsigned steps = valueAt(session, first + 2);
    for (unsigned j = 0; j < steps; ++j, ++at) {
        if (at >= count) return at - first;
        const RecordKey r = keyAt(session, at);
        // Only the low six bits of the heading's number are compared with each step's count, so a
        // heading of 70 expects steps whose count is 6.
        if (r.recordType != PrescriptionRecord || r.section != 1 || r.count != static_cast<int>(steps & 0x3F))
            return at - first;
    }
    whole = true;
    return at - first;
}

HistoryLine nextLine(const PatientSession& session, std::size_t index, std::size_t count) {
    HistoryLine line;
    line.record = static_cast<std::uint32_t>(index);
    const RecordKey r = keyAt(session, index);
    switch (r.recordType) {
    case NewPatientRecord:
        line.kind = HistoryLineKind::NewPatient;
        break;
    case PrescriptionRecord: {
        bool whole = false;
        const std::size_t n = prescriptionLength(session, index, count, whole);
        // The 16-bit field caps a line's length at 0xFFFF records.
        line.records = static_cast<std::uint16_t>(n < 0xFFFF ? n : 0xFFFF);
        line.kind = whole ? HistoryLineKind::Prescription : HistoryLineKind::BrokenPrescription;
        break;
    }
    case ApplicationRecord: {
        // A section-0 record with value 0 is the first of the pair logApplication writes. Any
        // other application record is read as the older single-record form.
        if (r.section != 0 || valueAt(session, index) != 0) {
            line.kind = HistoryLineKind::ApplicationOld;
        } else if (index + 1 < count && keyAt(session, index + 1).recordType == ApplicationRecord &&
                   keyAt(session, index + 1).section == 1) {
            line.kind = HistoryLineKind::ApplicationTimed;
            line.records = 2;
        } else {
            line.kind = HistoryLineKind::ApplicationBare;
        }
        break;
    }
    case CompletedRecord:
        line.kind = HistoryLineKind::Completed;
        break;
    case FactorsChangedRecord:
        line.kind = HistoryLineKind::FactorsChanged;
        break;
    case UnitCommentRecord:
        line.kind = HistoryLineKind::UnitComment;
        break;
    default:
        line.kind = HistoryLineKind::Unknown;
        break;
    }
    return line;
}

// These kinds belong to one treatment slot and can be filtered by it. All other kinds are listed
// whichever slot is current.
bool slotLine(HistoryLineKind kind) {
    switch (kind) {
    case HistoryLineKind::Prescription:
    case HistoryLineKind::BrokenPrescription:
    case HistoryLineKind::ApplicationTimed:
    case HistoryLineKind::ApplicationBare:
    case HistoryLineKind::ApplicationOld:
    case HistoryLineKind::Completed:
        return true;
    default:
        return false;
    }
}

void scan(const PatientSession& session, bool allSlots, std::vector<HistoryLine>& lines) {
    lines.clear();
    const std::size_t count = session.historyRecordCount();
    // Most lines take one or two records; one reservation covers a typical history.
    lines.reserve(count / 2 + 1);
    // Each line's slot is read from bits 3 and up of byte 3 of its first record and compared with
    // this value.
    const int current = session.prescriptions().currentSlotIndex();
    for (std::size_t i = 0; i < count;) {
        const HistoryLine line = nextLine(session, i, count);
        // The scan advances before filtering, so a hidden line still uses up its records.
        i += line.records;
        if (!allSlots && slotLine(line.kind) &&
            (session.historyRecordBytes()[line.record * kHistoryRecordSize + 3] >> 3) != current)
            continue;
        lines.push_back(line);
    }
}

std::vector<HistoryLine> scan(const PatientSession& session, bool allSlots) {
    std::vector<HistoryLine> lines;
    scan(session, allSlots, lines);
    return lines;
}

// Slot 0 shows as 'A', slot 1 as 'B'.
char slotLetter(const PatientSession& session, const HistoryLine& line) {
    return static_cast<char>('A' + keyAt(session, line.record).slot);
}

} // namespace

std::vector<HistoryLine> fillHistoryList(const PatientSession& session, bool allSlots) {
    if (!session.patientFileOpen()) {
        showMessage("Unable to open history", "ERROR", MessageIcon::Error);
        // One default line of kind NoData, which the text functions render as "<no data
        // available>".
        return {HistoryLine{}};
    }
    return scan(session, allSlots);
}

std::vector<HistoryLine> scanHistory(const PatientSession& session) {
    // Without an open history the printout gets no lines at all, unlike the single no-data line
    // from fillHistoryList.
    return session.patientFileOpen() ? scan(session, true) : std::vector<HistoryLine>{};
}

void scanHistory(const PatientSession& session, std::vector<HistoryLine>& lines) {
    // scan clears `lines` instead of replacing it, so its capacity carries over from one history
    // to the next.
    if (session.patientFileOpen())
        scan(session, true, lines);
    else
        lines.clear();
}

std::int64_t lineOffset(const HistoryLine& line) {
    if (line.kind == HistoryLineKind::NoData) return 0;
    // The header comes first, then whole records, so record 0 starts right after the header and
    // record n starts n record sizes later.
    return static_cast<std::int64_t>(kHistoryHeaderSize + std::size_t{line.record} * kHistoryRecordSize);
}

char lineMarker(const PatientSession& session, const HistoryLine& line) {
    // An index at or past the record count gets a blank marker instead of a read beyond the
    // records.
    if (line.kind == HistoryLineKind::NoData || line.record >= session.historyRecordCount()) return ' ';
    const unsigned char* raw = session.historyRecordBytes() + std::size_t{line.record} * kHistoryRecordSize;
    // The low seven bits of byte 0 hold the record type.
    const int type = raw[0] & 0x7F;
    // A nonzero byte 10 marks the line, except on prescription and factors records, which
    // logPrescription and logFactorsChanged fill with names or earlier factors instead of a
    // comment.
    return raw[10] != 0 && type != PrescriptionRecord && type != FactorsChangedRecord ? '*' : ' ';
}

std::string recordDateText(const PatientSession& session, std::size_t record, int flags) {
    const HistoryRecord r = session.historyRecordAt(record);
    return dateText(r.month, r.day, r.year, flags);
}

std::string prescriptionNames(const PatientSession& session, std::size_t first, std::size_t headings) {
    std::string names[3];
    // Only a record that really is heading k+1 of section 0 gives a name. A line shorter than
    // three records leaves the later names empty.
    for (std::size_t k = 0; k < 3 && k < headings; ++k) {
        const HistoryRecord r = session.historyRecordAt(first + k);
        if (r.recordType == PrescriptionRecord && r.section == 0 && r.number == static_cast<int>(k + 1))
            names[k] = payloadText(r.payload);
    }
    // A custom treatment's name stands alone. Otherwise the three names are joined, and empty ones
    // still keep their separators.
    if (names[0] == LoadString(kCustomTreatment)) return names[0];
    const std::string sep = LoadString(kNameSeparator);
    return names[0] + sep + names[1] + sep + names[2];
}

std::uint32_t lineDose(const PatientSession& session, const HistoryLine& line) {
    switch (line.kind) {
    case HistoryLineKind::ApplicationTimed:
        // The timed form keeps the dose as a number in the second record's payload and the seconds
        // in that record's value, as logApplication writes them.
        return payloadNumber(session.historyRecordAt(line.record + 1u).payload);
    case HistoryLineKind::ApplicationOld:
        return session.historyRecordAt(line.record).value;
    default:
        return 0;
    }
}

unsigned lineSeconds(const PatientSession& session, const HistoryLine& line) {
    return line.kind == HistoryLineKind::ApplicationTimed ? session.historyRecordAt(line.record + 1u).value
                                                          : 0;
}

std::string lineDoseText(const PatientSession& session, const HistoryLine& line) {
    switch (line.kind) {
    case HistoryLineKind::ApplicationTimed: {
        char tail[64];
        std::snprintf(tail, sizeof tail, " J/cm\xB2 applied, Total time=%u s", lineSeconds(session, line));
        // The dose is counted in thousandths of J/cm², which is why three decimal places are
        // shown.
        return formatFixed(lineDose(session, line), 3) + tail;
    }
    case HistoryLineKind::ApplicationOld:
        return formatFixed(lineDose(session, line), 3) + " J/cm\xB2 applied";
    default:
        return {};
    }
}

std::string lineDisplayText(const PatientSession& session, const HistoryLine& line) {
    if (line.kind == HistoryLineKind::NoData) return "<no data available>";
    // The marker and one blank come first for every kind, including the unknown one.
    std::string text(1, lineMarker(session, line));
    text += ' ';
    const std::string date = recordDateText(session, line.record, 1);
    char buf[400];
    switch (line.kind) {
    case HistoryLineKind::NewPatient:
        // Lines without a slot put three blanks where slotted lines have " %c ", so all texts
        // start in the same column.
        text += "   New patient entered on " + date;
        break;
    case HistoryLineKind::Prescription:
    case HistoryLineKind::BrokenPrescription: {
        const bool broken = line.kind == HistoryLineKind::BrokenPrescription;
        // snprintf cuts the text off when the names would overrun buf.
        std::snprintf(buf, sizeof buf, " %c %sPrescribed \"%s\" on %s", slotLetter(session, line),
                      broken ? "[Corrupted] " : "",
                      prescriptionNames(session, line.record, line.records).c_str(), date.c_str());
        text += buf;
        break;
    }
    case HistoryLineKind::ApplicationTimed:
    case HistoryLineKind::ApplicationBare:
    case HistoryLineKind::ApplicationOld: {
        const RecordKey r = keyAt(session, line.record);
        std::snprintf(buf, sizeof buf, " %c Treatment #%d of %d on %s:  ", slotLetter(session, line),
                      r.number, r.count, date.c_str());
        text += buf;
        text += lineDoseText(session, line);
        break;
    }
    case HistoryLineKind::Completed:
        std::snprintf(buf, sizeof buf, " %c Prescribed treatment completed on %s", slotLetter(session, line),
                      date.c_str());
        text += buf;
        break;
    case HistoryLineKind::FactorsChanged:
        text += "   Patient factors changed from " +
                payloadText(session.historyRecordAt(line.record).payload) + " on " + date;
        break;
    case HistoryLineKind::UnitComment:
        text += "   Prescription Unit treatment comments - " + date;
        break;
    default:
        // Any record type nextLine does not know shows the string table's text for an unknown
        // record.
        text += LoadString(kUnknownRecord);
        break;
    }
    return text;
}

std::string lineKeyedText(const PatientSession& session, const HistoryLine& line) {
    if (line.kind == HistoryLineKind::NoData) return "0000000000\t<no data available>";
    char key[24];
    // The offset is right-aligned in ten columns, and a tab separates it from the display text.
    std::snprintf(key, sizeof key, "%10lu\t", static_cast<unsigned long>(lineOffset(line)));
    return key + lineDisplayText(session, line);
}

} // namespace kelvora
