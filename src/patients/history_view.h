#pragma once
#include <optional>
#include <string>

#include "patients/history_list.h"
#include "prescription/treatment_records.h"

namespace kelvora {

class PatientSession;

// The rules of the View Patient History dialog for the line selected in its list.
struct HistorySelection {
    std::optional<Prescription> prescription; // the prescription behind the line, when it reads back
    int factor = 0;                           // the record's patient factor in percent
    bool applied = false;                     // an application with its total time
    unsigned totalSeconds = 0;
    bool hasComment = false;
};
HistorySelection selectHistoryLine(const PatientSession& session, const HistoryLine& line);

// Label of the view button: "&View treatment..." for what an application applied,
// "&View prescription..." otherwise.
std::string viewButtonLabel(const HistorySelection& selection);

// The prescription as it was applied: each step's duration scaled by `factor` percent, then cut
// so that the steps together last no longer than `totalSeconds`; later steps get 0.
Prescription appliedPrescription(const Prescription& prescribed, int factor, unsigned totalSeconds);
// What "View treatment" shows for the selection (the applied copy for an application).
std::optional<Prescription> prescriptionToView(const HistorySelection& selection);

// The comment dialog's date (full month name) and text for the line's record.
std::string commentDateText(const PatientSession& session, const HistoryLine& line);
std::string commentText(const PatientSession& session, const HistoryLine& line);

} // namespace kelvora
