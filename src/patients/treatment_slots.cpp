/*
 * Rebuilds the treatment slots from the in-memory copy of the open history. A logged prescription
 * is four heading records (section 0, numbers 1 to 4) followed by one section-1 record per step.
 * rebuildSlots finds each slot's deciding record, findGoverningPrescription walks back from an
 * application to its prescription, and readLoggedPrescription parses the block. Damaged blocks are
 * logged as CorruptHST and clear the slot.
 */
#include "patients/treatment_slots.h"

#include <cstdio>

#include "catalogue/step_line.h"
#include "patients/patient_session.h"
#include "platform/prompter.h"
#include "prescription/heads.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

constexpr int kCustomTreatment = 232;
constexpr int kNameSeparator = 233;
constexpr const char* kCorrupt = "CorruptHST";

bool validSlot(int slot) {
    return slot >= 0 && slot < kPrescriptionSlots;
}

void historyError(const char* text) {
    showMessage(text, "HISTORY ERROR", MessageIcon::Error);
}

// The custom-treatment name stands alone; other titles join the three heading texts with the
// separator and are cut to kTreatmentNameMax.
std::string joinedTitle(const std::string& a, const std::string& b, const std::string& c) {
    if (a == LoadString(kCustomTreatment)) return a;
    const std::string sep = LoadString(kNameSeparator);
    std::string title = a + sep + b + sep + c;
    cutText(title, kTreatmentNameMax);
    return title;
}

RecordKey keyAt(const PatientSession& session, std::size_t index) {
    return recordKey(session.historyRecordBytes() + index * kHistoryRecordSize);
}

// Heading number `number`: a prescription record of section 0 whose count is 4.
bool isHeading(const RecordKey& r, int number) {
    return r.recordType == PrescriptionRecord && r.section == 0 && r.number == number && r.count == 4;
}

} // namespace

// Scans back from index itself down to record 1 for the nearest prescription record of the slot.
// This may be any record of the block; readLoggedPrescription finds its first heading.
bool findGoverningPrescription(const PatientSession& session, std::size_t index, int slot,
                               std::size_t& found) {
    if (index >= session.historyRecordCount()) return false;
    // The first record is the patient's own; a prescription never stands there.
    for (std::size_t i = index; i > 0; --i) {
        const RecordKey r = keyAt(session, i);
        if (r.recordType == PrescriptionRecord && r.slot == slot) {
            found = i;
            return true;
        }
    }
    return false;
}

// Walks back to the nearest heading 1, checks the four headings and the step records, and parses
// them into `into`. On failure `into` may be partly filled.
bool readLoggedPrescription(const PatientSession& session, std::size_t index, Prescription& into,
                            PrescriptionSlots* updateSlots) {
    const std::size_t count = session.historyRecordCount();
    if (index >= count) return false;
    const int slot = keyAt(session, index).slot;
    std::size_t first = index;
    // No heading 1 at or before index, down to record 0, marks the history corrupt.
    while (!isHeading(keyAt(session, first), 1)) {
        if (first == 0) {
            if (updateSlots) updateSlots->clearSlot(slot);
            ErrorLog(0, kCorrupt, "Prescription heading missing");
            return false;
        }
        --first;
    }
    HistoryRecord heading[4];
    for (int k = 0; k < 4; ++k) {
        if (first + k >= count || !isHeading(keyAt(session, first + k), k + 1)) {
            if (updateSlots) updateSlots->clearSlot(slot);
            ErrorLog(0, kCorrupt, "Prescription heading invalid");
            return false;
        }
        heading[k] = session.historyRecordAt(first + k);
    }
    char header[40];
    // Heading values 1 to 3 become a text such as "3 12 5" for parsePrescriptionHeader; the third
    // is the step count.
    std::snprintf(header, sizeof header, "%d %d %d", heading[0].value, heading[1].value, heading[2].value);
    parsePrescriptionHeader(into, header);
    into.tutorLink = payloadText(heading[3].payload);
    cutText(into.tutorLink, kTutorLinkMax);
    const unsigned steps = heading[2].value;
    bool valid = true;
    for (unsigned j = 0; j < steps; ++j) {
        const std::size_t at = first + 4 + j;
        const HistoryRecord r = at < count ? session.historyRecordAt(at) : HistoryRecord{};
        // Each step's count must equal the low six bits of the step count; for 70 steps, 70 & 0x3F
        // = 6.
        if (at >= count || r.recordType != PrescriptionRecord || r.section != 1 ||
            r.count != static_cast<int>(steps & 0x3F)) {
            valid = false;
            break;
        }
        parseStepLine(into, payloadText(r.payload), StepForm::History, session.heads().headCatalogue());
    }
    // The parsed step count is checked too, so a step line that adds no step fails the block.
    if (!valid || into.steps.size() != steps) {
        ErrorLog(0, kCorrupt, "Stage information invalid");
        if (updateSlots) updateSlots->clearSlot(slot);
        return false;
    }
    const std::string title = joinedTitle(payloadText(heading[0].payload), payloadText(heading[1].payload),
                                          payloadText(heading[2].payload));
    // Heading 2's value becomes recommended, and a nextApplication of 0 is raised to 1.
    if (updateSlots && validSlot(slot)) {
        TreatmentSlot& facts = updateSlots->treatmentSlots()[static_cast<std::size_t>(slot)];
        facts.title = title;
        facts.recommended = heading[1].value;
        if (facts.nextApplication == 0) facts.nextApplication = 1;
    }
    into.treatmentName = title;
    return true;
}

// For each slot, scans back from the newest record for the first record that settles it: a
// new-patient record, or any record of the slot other than factor changes and unit comments.
void rebuildSlots(const PatientSession& session, PrescriptionSlots& prescriptions) {
    const std::size_t count = session.historyRecordCount();
    for (int s = 0; s < kPrescriptionSlots; ++s) {
        prescriptions.clearSlot(s);
        if (count == 0) continue;
        // Only type and slot decide the scan; they are read straight from the records.
        const unsigned char* base = session.historyRecordBytes();
        std::size_t i = count - 1;
        bool found = true;
        for (;;) {
            const unsigned char* raw = base + i * kHistoryRecordSize;
            // The type is the low seven bits of byte 0 and the slot is the top five bits of byte
            // 3.
            const int type = raw[0] & 0x7F;
            // A new-patient record ends the scan for every slot, so older records never fill a
            // slot.
            if (type == NewPatientRecord ||
                (type != FactorsChangedRecord && type != UnitCommentRecord && (raw[3] >> 3) == s))
                break;
            if (i == 0) {
                // Nothing of this slot before the file start: it stays empty.
                found = false;
                break;
            }
            --i;
        }
        if (!found) continue;
        const RecordKey r = keyAt(session, i);
        TreatmentSlot& facts = prescriptions.treatmentSlots()[static_cast<std::size_t>(s)];
        Prescription& prescription = prescriptions.prescriptionSlots()[static_cast<std::size_t>(s)];
        switch (r.recordType) {
        case NewPatientRecord:
            break;
        case PrescriptionRecord:
            readLoggedPrescription(session, i, prescription, &prescriptions);
            break;
        // Application 3 gives nextApplication 4; readLoggedPrescription may then replace
        // recommended with heading 2's value.
        case ApplicationRecord: {
            facts.nextApplication = static_cast<std::uint16_t>(r.number + 1);
            facts.recommended = static_cast<std::uint16_t>(r.count);
            std::size_t governing = 0;
            if (findGoverningPrescription(session, i, s, governing)) {
                readLoggedPrescription(session, governing, prescription, &prescriptions);
            } else {
                prescriptions.clearSlot(s);
                historyError("Unable to read prescription.  HST file needs review.");
            }
            break;
        }
        // A completed slot gets only the completed title; its prescription stays cleared.
        case CompletedRecord:
            facts.title = PrescriptionSlots::completedTitle();
            break;
        default:
            historyError("Weird history record read!");
            break;
        }
    }
}

// A prescription record is read in place, and an application or completion through its governing
// prescription. Other kinds, offsets between records and damaged blocks give nothing. factorOut is
// set whenever the offset names a record.
std::optional<Prescription> readRecordAt(const PatientSession& session, std::int64_t offset, int& factorOut) {
    std::size_t index = 0;
    if (!session.recordIndexForOffset(offset, index)) return std::nullopt;
    const HistoryRecord r = session.historyRecordAt(index);
    factorOut = r.factor;
    std::size_t from = index;
    if (r.recordType == ApplicationRecord || r.recordType == CompletedRecord) {
        if (!findGoverningPrescription(session, index, r.slot, from)) return std::nullopt;
    } else if (r.recordType != PrescriptionRecord) {
        return std::nullopt;
    }
    Prescription scratch;
    // No slots are passed, so the session's slots stay untouched.
    if (!readLoggedPrescription(session, from, scratch)) return std::nullopt;
    return scratch;
}

} // namespace kelvora
