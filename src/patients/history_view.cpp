/*
 * Turns the line selected in the patient history list into what the dialog needs: the prescription
 * behind it, whether it was an application with its total time, and whether it has a comment.
 * prescriptionToView then hands back that prescription, or, for an application, the copy that
 * appliedPrescription scales and cuts. The comment helpers read the date and comment text of the
 * line's record from the open session.
 */
#include "patients/history_view.h"

#include "patients/comment_file.h"
#include "patients/patient_session.h"
#include "patients/treatment_slots.h"

namespace kelvora {

HistorySelection selectHistoryLine(const PatientSession& session, const HistoryLine& line) {
    HistorySelection s;
    // A line without data keeps every default: no prescription, not applied, no comment.
    if (line.kind == HistoryLineKind::NoData) return s;
    s.prescription = readRecordAt(session, lineOffset(line), s.factor);
    // Reading back walks to the nearest first heading before the record: for a sequence that
    // failed its checks that may be an earlier prescription, which this line is not.
    if (line.kind == HistoryLineKind::BrokenPrescription) s.prescription.reset();
    s.applied = line.kind == HistoryLineKind::ApplicationTimed;
    s.totalSeconds = lineSeconds(session, line);
    s.hasComment = lineMarker(session, line) == '*';
    return s;
}

std::string viewButtonLabel(const HistorySelection& selection) {
    return selection.applied ? "&View treatment..." : "&View prescription...";
}

Prescription appliedPrescription(const Prescription& prescribed, int factor, unsigned totalSeconds) {
    Prescription applied = prescribed;
    unsigned long remaining = totalSeconds;
    // Worked through: steps of 600, 300 and 300 s at factor 150 with 1200 s in total scale to 900,
    // 450 and 450, and are given 900, 300 and 0.
    for (TreatmentStep& step : applied.steps) {
        // A damaged factor must not make a duration negative.
        const long scaled = factor > 0 ? static_cast<long>(step.durationSeconds) * factor / 100 : 0;
        const unsigned long duration = static_cast<unsigned long>(scaled);
        const unsigned long given = duration < remaining ? duration : remaining;
        // Because given never exceeds remaining, the subtraction below cannot wrap; the cap keeps
        // the result inside the 16-bit duration.
        step.durationSeconds = static_cast<std::uint16_t>(given > 0xFFFF ? 0xFFFF : given);
        remaining -= given;
    }
    return applied;
}

std::optional<Prescription> prescriptionToView(const HistorySelection& selection) {
    if (!selection.prescription) return std::nullopt;
    if (!selection.applied) return selection.prescription;
    return appliedPrescription(*selection.prescription, selection.factor, selection.totalSeconds);
}

std::string commentDateText(const PatientSession& session, const HistoryLine& line) {
    if (line.kind == HistoryLineKind::NoData) return {};
    return recordDateText(session, line.record, 0);
}

std::string commentText(const PatientSession& session, const HistoryLine& line) {
    // A record index past the session's records yields an empty text instead of being read.
    if (line.kind == HistoryLineKind::NoData || line.record >= session.historyRecordCount()) return {};
    return readComment(session.historyRecordAt(line.record), session.openPatientCode());
}

} // namespace kelvora
