/*
 * Prints a patient's history through a PageWriter: a title with the print date, the patient
 * header, then one dated entry per history line with any comment under it. On request it adds
 * pages listing the recorded prescriptions with each step's figures, and the catalogue's heads.
 * Vertical positions are in twips and fall as the page fills, so the lower of two positions is the
 * smaller y. Each block is first measured with fit or fitFields in its font, and makeRoom moves it
 * to a new page when it would not fit. Head lookups go through a copy of the session's heads, and
 * one scan of lines serves both the history and the prescription pages.
 */
#include "patients/history_print.h"

#include <algorithm>
#include <cstdio>

#include "patients/comment_file.h"
#include "patients/history_dates.h"
#include "patients/history_list.h"
#include "patients/page_writer.h"
#include "patients/patient_factors.h"
#include "patients/patient_session.h"
#include "patients/treatment_slots.h"
#include "platform/prompter.h"
#include "prescription/fixed_text.h"
#include "prescription/head_details.h"
#include "prescription/head_names.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "shell/app_ini.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

// String-table identifiers for LoadString; kCategoryLabels and the two identifiers after it name
// the three factor groups. kRoomForASection is the least room, in twips, that a section needs
// before it is moved to a new page.
constexpr int kProgramName = 1;
constexpr int kCategoryLabels = 32; // Age, Complexion, Build
constexpr int kCustomTreatment = 232;
constexpr int kNameSeparator = 233;
constexpr int kPrintFont = 273;
constexpr int kUnknownRecord = 274;
constexpr int kRoomForASection = 1480;
// Added to a prescription's entry when its records failed the scan's checks or could not be read
// back.
constexpr const char* kUnreadable = " \nWarning: Unable to read prescription.";

char slotLetter(const PatientSession& session, std::size_t record) {
    // Slot 0 prints as 'A'.
    return static_cast<char>('A' + session.historyRecordAt(record).slot);
}

// "Treatment %c - Prescribed \"...\"" with the names of the prescription's first headings.
std::string prescribedText(const PatientSession& session, const HistoryLine& line) {
    std::string names[3];
    // A record counts only if it is heading k+1 of section 0; shorter lines leave the later names
    // empty.
    for (std::size_t k = 0; k < 3 && k < line.records; ++k) {
        const HistoryRecord r = session.historyRecordAt(line.record + k);
        if (r.recordType == PrescriptionRecord && r.section == 0 && r.number == static_cast<int>(k + 1))
            names[k] = payloadText(r.payload);
    }
    char head[64];
    std::snprintf(head, sizeof head, "Treatment %c - Prescribed \"", slotLetter(session, line.record));
    std::string text = head + names[0];
    // A custom treatment prints its name alone; other treatments print the three names joined by
    // the separator.
    if (names[0] != LoadString(kCustomTreatment)) {
        const std::string sep = LoadString(kNameSeparator);
        text += sep + names[1] + sep + names[2];
    }
    return text + "\"";
}

std::string recordText(const PatientSession& session, const HistoryLine& line) {
    char buf[200];
    const HistoryRecord r = session.historyRecordAt(line.record);
    // The kinds match the on-screen list, with printout wording and no date, since datedLine
    // writes the date in its own column.
    switch (line.kind) {
    case HistoryLineKind::NewPatient:
        return "New patient record entered";
    case HistoryLineKind::Prescription:
        return prescribedText(session, line);
    case HistoryLineKind::BrokenPrescription:
        return prescribedText(session, line) + kUnreadable;
    case HistoryLineKind::ApplicationTimed:
    case HistoryLineKind::ApplicationBare:
    case HistoryLineKind::ApplicationOld:
        std::snprintf(buf, sizeof buf, "Treatment %c - Application #%d - ", slotLetter(session, line.record),
                      r.number);
        // Timed, bare and old applications share their dose text with the list, so a bare one ends
        // right after the dash.
        return buf + lineDoseText(session, line);
    case HistoryLineKind::Completed:
        std::snprintf(buf, sizeof buf, "Treatment %c - Prescription completed",
                      slotLetter(session, line.record));
        return buf;
    case HistoryLineKind::FactorsChanged:
        return "Patient factors changed from " + payloadText(r.payload);
    case HistoryLineKind::UnitComment:
        return "Prescription Unit treatment comment";
    default:
        return LoadString(kUnknownRecord);
    }
}

bool carriesComment(const PatientSession& session, const HistoryLine& line) {
    switch (line.kind) {
    case HistoryLineKind::NewPatient:
    case HistoryLineKind::ApplicationTimed:
    case HistoryLineKind::ApplicationBare:
    case HistoryLineKind::ApplicationOld:
    case HistoryLineKind::Completed:
    case HistoryLineKind::UnitComment:
        // Only these kinds can hold a comment in their first record's payload. Prescription and
        // factors records hold names or earlier factors there, so they never print a comment.
        return session.historyRecordAt(line.record).payload[0] != 0;
    default:
        return false;
    }
}

void printComment(const PatientSession& session, PageWriter& w, const HistoryLine& line) {
    const HistoryRecord r = session.historyRecordAt(line.record);
    w.font(10);
    // A comment held in the payload is fitted at 2160 and written as one block after room is made
    // for all of it.
    if (!isCommentReference(r.payload)) {
        const std::vector<std::string> lines = w.fit(2160, payloadText(r.payload));
        w.makeRoom(static_cast<int>(lines.size()) * w.lineHeight());
        w.y = w.linesOut(2160, w.y, lines);
        return;
    }
    // A referenced comment is read from the comment file and written one line at a time, each with
    // its own page check, so a long one can run over several pages.
    const std::string text = readComment(r, session.openPatientCode());
    for (const std::string& part : w.fit(2160, text)) {
        w.breakIfFull();
        w.makeRoom(w.lineHeight());
        w.y = w.linesOut(2160, w.y, {part});
    }
}

// Where a column of texts begins that follows labels at `labelX`: at `fixedX` unless the widest
// label (in the selected font) would reach it, then two blanks after that label.
int columnAfter(const PageWriter& w, int labelX, int fixedX, const std::vector<std::string>& labels) {
    int widest = 0;
    for (const std::string& label : labels) widest = std::max(widest, w.width(label));
    // With labels at 2160, a fixed x of 2880, a widest label 600 wide and two blanks 100 wide, the
    // column stays at 2880; a label 700 wide moves it to 2960.
    return std::max(fixedX, labelX + widest + w.width("  "));
}

// Date at 1440 and text at `textX`, moved to the next page first unless both fit above the bottom
// margin; the position moves below whichever reaches lower.
void datedLine(const PatientSession& session, PageWriter& w, std::size_t record, const std::string& text,
               int textX) {
    w.font(12);
    const std::vector<std::string> date = w.fit(1440, recordDateText(session, record, 1));
    const std::vector<std::string> lines = w.fit(textX, text);
    w.makeRoom(static_cast<int>(std::max(date.size(), lines.size())) * w.lineHeight());
    const int afterDate = w.linesOut(1440, w.y, date);
    // y falls down the page, so the smaller end belongs to whichever column reached lower.
    w.y = std::min(afterDate, w.linesOut(textX, w.y, lines));
}

// The x of the records' texts: 2880, or further right when a date would reach it.
int recordTextX(const PatientSession& session, PageWriter& w, const std::vector<HistoryLine>& lines) {
    // The dates are measured in the 12-point font that datedLine writes them in, over every line,
    // so all texts share one x.
    w.font(12);
    std::vector<std::string> dates;
    for (const HistoryLine& line : lines) dates.push_back(recordDateText(session, line.record, 1));
    return columnAfter(w, 1440, 2880, dates);
}

// Labels at 2160 and their values in a column after them, one row each.
template <std::size_t N>
void labelledRows(PageWriter& w, const std::pair<std::string, std::string> (&rows)[N], int fixedX) {
    std::vector<std::string> labels;
    for (const auto& row : rows) labels.push_back(row.first);
    const int valueX = columnAfter(w, 2160, fixedX, labels);
    // No room is made for these rows; each one is written at the current y.
    for (const auto& [label, value] : rows) {
        const std::vector<std::string> labelLines = w.fit(2160, label);
        const std::vector<std::string> valueLines = w.fit(valueX, value);
        const int afterLabel = w.linesOut(2160, w.y, labelLines);
        w.y = std::min(afterLabel, w.linesOut(valueX, w.y, valueLines));
    }
}

void patientHeader(const PatientSession& session, PageWriter& w) {
    const PatientIndexEntry& p = session.currentPatient();
    const std::pair<std::string, std::string> rows[3] = {
        {"Name:", p.nameText()},
        {"Code:", p.codeText()},
        {"Birthdate:", dateText(p.birthMonth(), p.birthDay(), p.birthYear(), 1)}};
    // Name, code and birthdate are set at 14 points and the categories below them at 12, each
    // group with its own value column.
    w.font(14);
    labelledRows(w, rows, 3600);
    const std::pair<FactorGroup, int> groups[3] = {{FactorGroup::Age, p.age()},
                                                   {FactorGroup::Complexion, p.complexion()},
                                                   {FactorGroup::Build, p.build()}};
    std::pair<std::string, std::string> categories[3];
    for (int g = 0; g < 3; ++g) {
        char label[80];
        // The three group labels are consecutive string-table entries starting at kCategoryLabels.
        std::snprintf(label, sizeof label, "%s category:", LoadString(kCategoryLabels + g).c_str());
        categories[g] = {label, factorName(groups[g].first, groups[g].second)};
    }
    w.font(12);
    labelledRows(w, categories, 5040);
    // The history begins 720 twips below the last header line.
    w.y = w.y + w.lineHeight() - 720;
}

std::vector<std::string> modeFields(const TreatmentStep& s) {
    char buf[160];
    switch (s.mode) {
    case kContinuous:
        return {"Continuous wave"};
    case kModulation: {
        static const char* const kWaveforms[3] = {"Sine", "Square", "Triangle"};
        // A waveform index past the table prints with an empty name.
        std::snprintf(buf, sizeof buf, "Waveform: %s", s.waveform < 3 ? kWaveforms[s.waveform] : "");
        // The step's two shared figures read as frequency and duty cycle for modulation, and as on
        // and off times in microseconds for pulsed mode.
        std::vector<std::string> fields = {"Modulated", buf,
                                           "Frequency: " + formatFixed(s.frequencyOrTimeOn, 2) + " Hz"};
        std::snprintf(buf, sizeof buf, "Duty cycle:  %d %%", static_cast<int>(s.dutyOrTimeOff));
        fields.emplace_back(buf);
        return fields;
    }
    case kPulsed: {
        std::vector<std::string> fields = {"Pulsed"};
        std::snprintf(buf, sizeof buf, "On time:  %d \xB5s", static_cast<int>(s.frequencyOrTimeOn));
        fields.emplace_back(buf);
        std::snprintf(buf, sizeof buf, "Off time:  %d \xB5s", static_cast<int>(s.dutyOrTimeOff));
        fields.emplace_back(buf);
        return fields;
    }
    default:
        // Any other mode adds no fields, so the step prints only its power and dose lines.
        return {};
    }
}

// The three lines of one step as fields, figures of the head from the catalogue.
std::vector<std::vector<std::string>> stepFields(Heads& heads, const TreatmentStep& s) {
    std::string head = s.headName;
    std::uint32_t area = 0;
    // The selection fills in area. A head without an area gives zero density and zero energy
    // instead of dividing by zero.
    heads.selectHead(head, nullptr, &area);
    char buf[64];
    std::snprintf(buf, sizeof buf, "Power level: %d %%", static_cast<int>(s.percentPower));
    std::vector<std::string> powers = {"Head type: " + heads.displayFormOf(s.headName), buf,
                                       "Average Power: " + formatFixed(s.averagePower, 1) + " mW",
                                       "Peak Power: " + formatFixed(s.peakPower, 1) + " mW"};
    // This is the same density and energy formula as appliedEnergyDensity, so a whole step's
    // printed energy density matches how the application log counts it.
    const std::uint64_t density = area ? std::uint64_t{s.averagePower} * 100 / area : 0;
    std::snprintf(buf, sizeof buf, "Duration: %d s", static_cast<int>(s.durationSeconds));
    std::vector<std::string> doses = {
        "Spot size/Area: " + formatFixed(area, 2) + " cm\xB2",
        "Power Density: " + formatFixed(static_cast<std::int64_t>(density), 1) + " mW/cm\xB2", buf,
        "Energy Density: " + formatFixed(static_cast<std::int64_t>(s.durationSeconds * density / 10), 3) +
            " J/cm\xB2"};
    return {std::move(powers), std::move(doses), modeFields(s)};
}

void printPrescriptions(const PatientSession& session, Heads& heads, PageWriter& w,
                        const std::vector<HistoryLine>& lines, int textX) {
    // The prescriptions start on a fresh page, with the patient header repeated.
    w.blankPage();
    w.font(14);
    w.textOut(w.centreX(), -720, "Prescription Details", PageAlign::Centre);
    w.y = -2320;
    patientHeader(session, w);
    for (const HistoryLine& line : lines) {
        if (line.kind != HistoryLineKind::Prescription && line.kind != HistoryLineKind::BrokenPrescription)
            continue;
        // With less than kRoomForASection left, the prescription starts on the next page.
        if (w.remaining() < kRoomForASection) w.continuePage();
        Prescription p;
        // Only a line that passed the scan's checks is read back. A broken one, or one that
        // readLoggedPrescription fails to read, prints the warning and no steps.
        const bool whole =
            line.kind == HistoryLineKind::Prescription && readLoggedPrescription(session, line.record, p);
        datedLine(session, w, line.record, prescribedText(session, line) + (whole ? "" : kUnreadable), textX);
        if (whole) {
            w.font(10);
            std::vector<std::string> labels;
            for (std::size_t j = 0; j < p.steps.size(); ++j) {
                char label[32];
                std::snprintf(label, sizeof label, "Step %d:", static_cast<int>(j + 1));
                labels.emplace_back(label);
            }
            // All step figures share one column after the widest "Step n:" label in the 10-point
            // font.
            const int figuresX = columnAfter(w, 2160, 2880, labels);
            for (std::size_t j = 0; j < p.steps.size(); ++j) {
                w.breakIfFull();
                std::vector<std::string> figures;
                for (const std::vector<std::string>& fields : stepFields(heads, p.steps[j]))
                    for (std::string& part : w.fitFields(figuresX, fields))
                        figures.push_back(std::move(part));
                // A step's label and all its wrapped fields move to the next page together.
                w.makeRoom(static_cast<int>(figures.size()) * w.lineHeight());
                w.textOut(2160, w.y, labels[j]);
                w.y = w.linesOut(figuresX, w.y, figures);
            }
        }
        // 240 twips separate the sections, the same gap as between history entries.
        w.y -= 240;
    }
}

void printHeads(Heads& heads, PageWriter& w) {
    w.blankPage();
    w.font(14);
    w.y = w.textOut(w.centreX(), -720, "Head Details", PageAlign::Centre) - 400;
    // Bicolour heads are left out unless the ini setting enables them.
    const bool biColour = readIni(ini::BiColourEnabled) != 0;
    const HeadCatalogue& cat = heads.headCatalogue();
    // The catalogue may grow by placeholders while heads are selected; the count is taken once.
    const int n = cat.count();
    for (int i = 0; i < n; ++i) {
        const HeadRecord record = cat.slots[static_cast<std::size_t>(i)];
        std::string normal = record.name;
        // The normalised name serves only the bicolour test; the details come from the record as
        // stored.
        heads.normaliseHeadName(normal);
        if (isBiColourName(normal) && !biColour) continue;
        if (w.remaining() < kRoomForASection) w.continuePage();
        const HeadDetailLines d = heads.headDetailLines(record);
        w.font(12);
        // Every part is fitted first in its own font so that makeRoom gets the entry's whole
        // height, and then written in that same font.
        const std::vector<std::string> headLine = w.fitFields(1440, d.head);
        const int headHeight = static_cast<int>(headLine.size()) * w.lineHeight();
        w.font(10);
        std::vector<std::string> figures, source;
        // Figures and power share the column at 2160, and source and optics the column at 3168,
        // each group written under the one before.
        for (const auto* fields : {&d.figures, &d.power})
            for (std::string& part : w.fitFields(2160, *fields)) figures.push_back(std::move(part));
        for (const auto* fields : {&d.source, &d.optics})
            for (std::string& part : w.fitFields(3168, *fields)) source.push_back(std::move(part));
        w.makeRoom(headHeight + static_cast<int>(figures.size() + source.size()) * w.lineHeight());
        w.font(12);
        w.y = w.linesOut(1440, w.y, headLine);
        w.font(10);
        w.y = w.linesOut(2160, w.y, figures);
        w.y = w.linesOut(3168, w.y, source);
        w.y -= 240;
    }
}

} // namespace

void printHistory(const PatientSession& session, PageOutput& out, bool withPrescriptions, bool withHeads) {
    // The print font's name comes from the string table.
    PageWriter w(out, LoadString(kPrintFont));
    // Printing selects every head it describes, in a selection of its own: the practitioner's
    // stays as it is.
    Heads heads(session.heads());

    const LocalDate today = localDateNow();
    char printed[200];
    std::snprintf(printed, sizeof printed, "Printed %s by %s",
                  dateText(today.month, today.day, today.year, 0).c_str(), LoadString(kProgramName).c_str());
    w.font(18);
    w.y = w.textOut(w.centreX(), -720, "Patient History", PageAlign::Centre);
    w.font(14);
    // Title and print date are centred, and 320 twips separate them from the patient header.
    w.y = w.textOut(w.centreX(), w.y, printed, PageAlign::Centre) - 320;
    patientHeader(session, w);

    // The full, unfiltered history is printed, whichever slot is current.
    const std::vector<HistoryLine> lines = scanHistory(session);
    const int textX = recordTextX(session, w, lines);
    for (const HistoryLine& line : lines) {
        w.breakIfFull();
        datedLine(session, w, line.record, recordText(session, line), textX);
        // A comment is printed under its entry in 10-point type.
        if (carriesComment(session, line)) printComment(session, w, line);
        w.y -= 240;
    }
    // Both optional parts reuse the text column and the copied heads; the head details come last.
    if (withPrescriptions) printPrescriptions(session, heads, w, lines, textX);
    if (withHeads) printHeads(heads, w);
}

void askAndPrintHistory(const PatientSession& session, PageOutput& out) {
    const auto ask = [](const char* question) {
        return showMessage(question, "Print History", MessageIcon::Question, MessageButtons::YesNo) ==
               MessageAnswer::Yes;
    };
    // Both questions are asked in this order, each answered yes or no, before anything is printed.
    const bool withPrescriptions = ask("Print full prescription details?");
    const bool withHeads = ask("Print full head details?");
    printHistory(session, out, withPrescriptions, withHeads);
}

} // namespace kelvora
