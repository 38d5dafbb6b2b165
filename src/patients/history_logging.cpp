/*
 * Writes the open patient's history records and keeps the current treatment slot in step with
 * them. logPrescription records a prescription as four headings followed by one record per step.
 * logApplication records a pair of records, later rewritten if a comment is given, and
 * logFactorsChanged records a single one. Each writer stamps its records with today's date and the
 * current slot and hands them to the session in one append. The same slot state (title,
 * recommended count, next application number) feeds prescriptionDisplayLines, and
 * appliedEnergyDensity supplies the dose that logApplication stores.
 */
#include "patients/history_logging.h"

#include <cstdio>
#include <vector>

#include "catalogue/step_line.h"
#include "patients/comment_file.h"
#include "patients/history_dates.h"
#include "patients/patient_factors.h"
#include "patients/patient_session.h"
#include "platform/prompter.h"
#include "prescription/bicolour_rule.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "prescription/patient_factor.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

// String-table identifiers passed to LoadString.
constexpr int kCustomTreatment = 232;
constexpr int kNameSeparator = 233;
constexpr int kPreviousTreatments = 234;
constexpr int kNothingPrescribed = 235;
constexpr int kApplicationNotRecorded = 641;
// No treatment name holds a control character, so this title never equals one.
constexpr char kUnmatchableTitle = '\x01';

HistoryRecord datedRecord(int type, int slot) {
    // Only the type, the date and the slot are set here; callers fill in number, count, section,
    // value and payload.
    const LocalDate today = localDateNow();
    HistoryRecord r;
    r.recordType = type;
    r.day = today.day;
    r.month = today.month;
    r.year = today.year;
    r.slot = slot;
    return r;
}

// The three category names of a joined treatment name; a name without the separator fills all
// three.
std::array<std::string, 3> nameParts(const std::string& name) {
    // With separator S, "aSbSc" gives a, b and c, "aSb" gives a, b and an empty third part, and
    // "a" gives a three times. Any text after a third separator stays in the third part.
    const std::string sep = LoadString(kNameSeparator);
    const auto first = name.find(sep);
    if (first == std::string::npos) return {name, name, name};
    const auto second = name.find(sep, first + sep.size());
    if (second == std::string::npos) return {name.substr(0, first), name.substr(first + sep.size()), ""};
    return {name.substr(0, first), name.substr(first + sep.size(), second - first - sep.size()),
            name.substr(second + sep.size())};
}

std::string minutesSeconds(long seconds) {
    char text[32];
    // 125 seconds give "2:05".
    std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
    return text;
}

} // namespace

void logPrescription(PatientSession& session, bool newlyChosen) {
    PrescriptionSlots& prescriptions = session.prescriptions();
    const int s = prescriptions.currentSlotIndex();
    TreatmentSlot& slot = prescriptions.currentSlot();
    const Prescription& p = prescriptions.currentPrescription();
    // One character, set by assign(): GCC 12 at -O3 misreports a short literal assigned to a string.
    if (newlyChosen) slot.title.assign(1, kUnmatchableTitle);
    // Prescribing the same named treatment into the slot again is not logged twice, but a custom
    // treatment always is. A newly chosen one never matches the unmatchable title.
    if (p.treatmentName != LoadString(kCustomTreatment) && p.treatmentName == slot.title) return;
    slot.title = p.treatmentName;
    slot.recommended = p.recommendedCount;
    // A new prescription restarts the application count at 1.
    slot.nextApplication = 1;
    const PatientHooks& hooks = session.hooks();
    if (hooks.resetRunningStep) hooks.resetRunningStep();
    hooks.notifyPrescriptionDisplay();
    // The slot and the display are updated even without an open history; only writing the records
    // is skipped.
    if (!session.patientFileOpen()) return;

    const auto steps = static_cast<std::uint16_t>(p.steps.size());
    const std::array<std::string, 3> parts = nameParts(p.treatmentName);
    // Headings 1 to 3 carry the repeat days, the recommended count and the step count. Heading 4
    // repeats the step count and holds the tutor link. The history list reads the step count from
    // heading 3 and checks each step record's count against it.
    const std::uint16_t values[3] = {p.repeatDays, p.recommendedCount, steps};
    std::vector<HistoryRecord> records;
    for (int k = 0; k < 4; ++k) {
        HistoryRecord r = datedRecord(PrescriptionRecord, s);
        r.number = k + 1;
        r.count = 4;
        r.section = 0;
        r.value = values[k < 3 ? k : 2];
        setPayloadText(r.payload, k < 3 ? parts[k] : p.tutorLink);
        records.push_back(r);
    }
    for (std::size_t j = 0; j < p.steps.size(); ++j) {
        HistoryRecord r = datedRecord(PrescriptionRecord, s);
        r.number = static_cast<int>(j + 1);
        // Steps are numbered from 1, and each carries the total step count as a 16-bit value.
        r.count = steps;
        r.section = 1;
        setPayloadText(r.payload, formatStepLine(session.heads(), p.steps[j], StepForm::History));
        records.push_back(r);
    }
    // All records go in one append so that the headings and steps stay contiguous, which the
    // history scan relies on.
    session.appendHistoryRecords(records.data(), records.size(),
                                 "Patient:%s Can't log prescription.  Attempting to re-open patient file.");
}

void logApplication(PatientSession& session) {
    const auto code = session.currentPatientCode();
    const PatientHooks& hooks = session.hooks();
    const unsigned seconds = hooks.treatmentClockSeconds ? hooks.treatmentClockSeconds() : 0;
    // Nothing is written, and the display is not notified, without an open patient code or when
    // the clock reads zero.
    if (!code || seconds == 0) return;
    PrescriptionSlots& prescriptions = session.prescriptions();
    TreatmentSlot& slot = prescriptions.currentSlot();
    HistoryRecord first = datedRecord(ApplicationRecord, prescriptions.currentSlotIndex());
    first.number = slot.nextApplication++;
    first.count = slot.recommended;
    // Section 0 and value 0, followed by a section-1 record, is the pattern the history list reads
    // as a timed application. The second record carries the seconds and the dose.
    first.section = 0;
    first.value = 0;
    first.factor = static_cast<std::uint16_t>(resultingFactor(session.currentPatient()));
    HistoryRecord second = first;
    second.section = 1;
    second.value = static_cast<std::uint16_t>(seconds);
    setPayloadNumber(second.payload,
                     appliedEnergyDensity(session.heads(), prescriptions.currentPrescription(), seconds));
    // The application is recorded before the comment is asked for: a practitioner is told at once
    // when it could not be, and a crash during the prompt loses only the comment.
    const HistoryRecord records[2] = {first, second};
    if (!session.appendHistoryRecords(
            records, 2, "Patient:%s Can't log treatment.  Attempting to re-open patient file.")) {
        // The failure is reported here and no comment is asked for.
        showMessage(LoadString(kApplicationNotRecorded), "HISTORY ERROR", MessageIcon::Error);
        hooks.notifyPrescriptionDisplay();
        return;
    }
    // The pair was just appended, so the first of the two records is the second-last record.
    const std::size_t firstIndex = session.historyRecordCount() - 2;
    first.payload = promptComment(hooks.commentPrompter, "Treatment Application Completed", *code);
    // An empty answer leaves the record as written. Otherwise the first record is rewritten with
    // the comment in its payload.
    if (first.payload[0] != 0) session.rewriteHistoryRecord(firstIndex, first);
    hooks.notifyPrescriptionDisplay();
}

void logFactorsChanged(PatientSession& session, const std::string& previousText) {
    if (!session.patientFileOpen()) return;
    // The old factors text goes into the payload, and the history list shows it after "Patient
    // factors changed from".
    HistoryRecord r = datedRecord(FactorsChangedRecord, session.prescriptions().currentSlotIndex());
    r.number = 1;
    r.count = 1;
    setPayloadText(r.payload, previousText);
    session.appendHistoryRecords(&r, 1, "Patient:%s Can't log factors.  Attempting to re-open patient file.");
}

void activateSlotPrescription(PatientSession& session, const std::string& code) {
    Prescription& p = session.prescriptions().currentPrescription();
    // A prescription that mcuRefusesBiColour rejects is marked undefined after the message, so the
    // branch below handles it like an empty slot.
    if (p.defined && mcuRefusesBiColour(session.heads(), p)) {
        p.defined = 0;
        showMessage("Patient record contains prescription that is not supported by your MCU. Please contact "
                    "Varnholt for MCU upgrade, or prescribe another treatment.",
                    "Compatible MCU required.", MessageIcon::Error);
    }
    // An undefined prescription clears the slot when the code is empty or is already open. Any
    // other code is opened with openPatient.
    if (!p.defined) {
        // The held history was read when it was opened: reading it again would only repeat its
        // messages and let the file go for a moment.
        if (code.empty() || code == session.openPatientCode())
            session.prescriptions().clearSlot();
        else
            session.openPatient(code);
    } else if (session.hooks().sendPrescription) {
        // Only a defined prescription is sent, and only when the hook is set.
        session.hooks().sendPrescription(p);
    }
    session.hooks().notifyPrescriptionDisplay();
}

std::uint32_t appliedEnergyDensity(Heads& heads, const Prescription& p, unsigned seconds) {
    std::int64_t total = 0;
    std::int64_t density = 0;
    unsigned accounted = 0;
    for (const TreatmentStep& step : p.steps) {
        std::string head = step.headName;
        std::uint32_t area = 0;
        heads.selectHead(head, nullptr, &area);
        // A head without an area applies nothing measurable; it must not divide by zero.
        density = area ? static_cast<std::int64_t>(step.averagePower) * 100 / area : 0;
        // Steps are charged in order. With two 60 s steps and 90 seconds elapsed, the first counts
        // in full and the second for 30 s.
        if (accounted + step.durationSeconds <= seconds) {
            // Density times seconds over 10 gives the thousandths of J/cm² that the return value
            // is counted in.
            total += density * step.durationSeconds / 10;
            accounted += step.durationSeconds;
        } else {
            total += density * (seconds - accounted) / 10;
            return static_cast<std::uint32_t>(total);
        }
    }
    // Time beyond all the steps is charged at the last step's density. With no steps the density
    // stays 0, so the result is 0.
    if (accounted < seconds) total += density * (seconds - accounted) / 10;
    return static_cast<std::uint32_t>(total);
}

std::array<std::string, 5> prescriptionDisplayLines(const PatientSession& session) {
    std::array<std::string, 5> lines;
    const TreatmentSlot& slot = session.prescriptions().currentSlot();
    const Prescription& p = session.prescriptions().currentPrescription();
    lines[0] = slot.title;
    // Without a recommended count only the title and the nothing-prescribed text are set; the
    // other three lines stay empty.
    if (slot.recommended == 0) {
        lines[1] = LoadString(kNothingPrescribed);
        return lines;
    }
    char text[400];
    // The string-table format gets the number of applications already given, a blank instead of
    // 's' when that number is exactly one, and the recommended count.
    std::snprintf(text, sizeof text, LoadString(kPreviousTreatments).c_str(), slot.nextApplication - 1,
                  slot.nextApplication == 2 ? ' ' : 's', slot.recommended);
    lines[1] = text;
    if (p.steps.empty()) return lines;
    const PatientHooks& hooks = session.hooks();
    // Without the hook, or when the running step lies outside the prescription, step 1 is
    // described.
    int k = hooks.runningStep ? hooks.runningStep() : 1;
    if (k < 1 || k > static_cast<int>(p.steps.size())) k = 1;
    const TreatmentStep& step = p.steps[static_cast<std::size_t>(k - 1)];
    // One head name is shown under another name here; every other head is shown as stored.
    const std::string head = step.headName == "QX-R 40 - Red Laser" ? "QX-R 160 - Red Laser" : step.headName;
    std::snprintf(text, sizeof text, "Treatment step %d (of %d) uses head %s.", k,
                  static_cast<int>(p.steps.size()), head.c_str());
    lines[2] = text;
    if (step.optionalStep) lines[2] += " (Optional)";
    const PatientIndexEntry& patient = session.currentPatient();
    long all = 0;
    for (const TreatmentStep& each : p.steps) all += each.durationSeconds;
    // Both times are scaled by the patient's factor before being formatted as minutes and seconds.
    std::snprintf(text, sizeof text, "Time of step %d:  %s (time of full treatment:  %s)", k,
                  minutesSeconds(scaleByFactor(patient, step.durationSeconds)).c_str(),
                  minutesSeconds(scaleByFactor(patient, all)).c_str());
    lines[3] = text;
    lines[4] = patientFactorNote(resultingFactor(patient));
    return lines;
}

} // namespace kelvora
