#include "patients/history_print.h"

#include <algorithm>
#include <cstdio>

#include "patients/comment_file.h"
#include "patients/history_dates.h"
#include "patients/history_file.h"
#include "patients/history_list.h"
#include "patients/page_writer.h"
#include "patients/patient_factors.h"
#include "patients/patient_index.h"
#include "patients/treatment_slots.h"
#include "platform/prompter.h"
#include "prescription/fixed_text.h"
#include "prescription/head_details.h"
#include "prescription/head_names.h"
#include "prescription/head_records.h"
#include "prescription/head_select.h"
#include "shell/app_ini.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

constexpr int kProgramName = 1;
constexpr int kCategoryLabels = 32; // Age, Complexion, Build
constexpr int kCustomTreatment = 232;
constexpr int kNameSeparator = 233;
constexpr int kPrintFont = 273;
constexpr int kUnknownRecord = 274;
constexpr int kRoomForASection = 1480;
constexpr const char* kUnreadable = " \nWarning: Unable to read prescription.";

char slotLetter(std::size_t record) {
    return static_cast<char>('A' + historyRecordAt(record).slot);
}

// "Treatment %c - Prescribed \"...\"" with the names of the prescription's first headings.
std::string prescribedText(const HistoryLine& line) {
    std::string names[3];
    for (std::size_t k = 0; k < 3 && k < line.records; ++k) {
        const HistoryRecord r = historyRecordAt(line.record + k);
        if (r.recordType == PrescriptionRecord && r.section == 0 && r.number == static_cast<int>(k + 1))
            names[k] = payloadText(r.payload);
    }
    char head[64];
    std::snprintf(head, sizeof head, "Treatment %c - Prescribed \"", slotLetter(line.record));
    std::string text = head + names[0];
    if (names[0] != LoadString(kCustomTreatment)) {
        const std::string sep = LoadString(kNameSeparator);
        text += sep + names[1] + sep + names[2];
    }
    return text + "\"";
}

std::string recordText(const HistoryLine& line) {
    char buf[200];
    const HistoryRecord r = historyRecordAt(line.record);
    switch (line.kind) {
    case HistoryLineKind::NewPatient:
        return "New patient record entered";
    case HistoryLineKind::Prescription:
        return prescribedText(line);
    case HistoryLineKind::BrokenPrescription:
        return prescribedText(line) + kUnreadable;
    case HistoryLineKind::ApplicationTimed:
    case HistoryLineKind::ApplicationBare:
    case HistoryLineKind::ApplicationOld:
        std::snprintf(buf, sizeof buf, "Treatment %c - Application #%d - ", slotLetter(line.record),
                      r.number);
        return buf + lineDoseText(line);
    case HistoryLineKind::Completed:
        std::snprintf(buf, sizeof buf, "Treatment %c - Prescription completed", slotLetter(line.record));
        return buf;
    case HistoryLineKind::FactorsChanged:
        return "Patient factors changed from " + payloadText(r.payload);
    case HistoryLineKind::UnitComment:
        return "Prescription Unit treatment comment";
    default:
        return LoadString(kUnknownRecord);
    }
}

bool carriesComment(const HistoryLine& line) {
    switch (line.kind) {
    case HistoryLineKind::NewPatient:
    case HistoryLineKind::ApplicationTimed:
    case HistoryLineKind::ApplicationBare:
    case HistoryLineKind::ApplicationOld:
    case HistoryLineKind::Completed:
    case HistoryLineKind::UnitComment:
        return historyRecordAt(line.record).payload[0] != 0;
    default:
        return false;
    }
}

void printComment(PageWriter& w, const HistoryLine& line) {
    const HistoryRecord r = historyRecordAt(line.record);
    w.font(10);
    if (!isCommentReference(r.payload)) {
        w.y = w.textOut(2160, w.y, payloadText(r.payload));
        return;
    }
    const std::string text = readComment(r, openPatientCode());
    for (const std::string& part : w.wrap(text, w.usableWidth())) {
        w.breakIfFull();
        w.y = w.textOut(2160, w.y, part);
    }
}

// Date at 1440 and text at 2880; the position moves below whichever reaches lower.
void datedLine(PageWriter& w, std::size_t record, const std::string& text) {
    w.font(12);
    const int afterDate = w.textOut(1440, w.y, recordDateText(record, 1));
    w.y = std::min(afterDate, w.textOut(2880, w.y, text));
}

void patientHeader(PageWriter& w) {
    const PatientIndexEntry& p = currentPatient();
    const std::pair<const char*, std::string> rows[3] = {
        {"Name:", p.nameText()},
        {"Code:", p.codeText()},
        {"Birthdate:", dateText(p.birthMonth(), p.birthDay(), p.birthYear(), 1)}};
    w.font(14);
    for (const auto& [label, value] : rows) {
        w.textOut(2160, w.y, label);
        w.y = w.textOut(3600, w.y, value);
    }
    const std::pair<FactorGroup, int> groups[3] = {{FactorGroup::Age, p.age()},
                                                   {FactorGroup::Complexion, p.complexion()},
                                                   {FactorGroup::Build, p.build()}};
    w.font(12);
    int last = w.y;
    for (int g = 0; g < 3; ++g) {
        char label[80];
        std::snprintf(label, sizeof label, "%s category:", LoadString(kCategoryLabels + g).c_str());
        last = w.y;
        w.textOut(2160, w.y, label);
        w.y = w.textOut(5040, w.y, factorName(groups[g].first, groups[g].second));
    }
    w.y = last - 720;
}

std::string modeText(const TreatmentStep& s) {
    char buf[160];
    switch (s.mode) {
    case kContinuous:
        return "Continuous wave";
    case kModulation: {
        static const char* const kWaveforms[3] = {"Sine", "Square", "Triangle"};
        std::snprintf(buf, sizeof buf,
                      "Modulated  Waveform: %s  Frequency: ", s.waveform < 3 ? kWaveforms[s.waveform] : "");
        std::string text = buf + formatFixed(s.frequencyOrTimeOn, 2);
        std::snprintf(buf, sizeof buf, " Hz  Duty cycle:  %d %%", static_cast<int>(s.dutyOrTimeOff));
        return text + buf;
    }
    case kPulsed:
        std::snprintf(buf, sizeof buf, "Pulsed  On time:  %d \xB5s  Off time:  %d \xB5s",
                      static_cast<int>(s.frequencyOrTimeOn), static_cast<int>(s.dutyOrTimeOff));
        return buf;
    default:
        return {};
    }
}

// The three lines of one step, figures of the head from the catalogue.
std::string stepText(const TreatmentStep& s) {
    std::string head = s.headName;
    std::uint32_t area = 0;
    selectHead(head, nullptr, &area);
    // The pairs' longest text must fit into one line of 10 pt at 2880 twips.
    char buf[200];
    std::snprintf(buf, sizeof buf, "  Power level: %d %%  Average Power: ", static_cast<int>(s.percentPower));
    std::string text = "Head type: " + displayFormOf(s.headName) + buf + formatFixed(s.averagePower, 1) +
                       " mW  Peak Power: " + formatFixed(s.peakPower, 1) + " mW\n";
    const std::uint64_t density = area ? std::uint64_t{s.averagePower} * 100 / area : 0;
    std::snprintf(buf, sizeof buf,
                  " mW/cm\xB2  Duration: %d s  Energy Density: ", static_cast<int>(s.durationSeconds));
    text += "Spot size/Area: " + formatFixed(area, 2) +
            " cm\xB2  Power Density: " + formatFixed(static_cast<std::int64_t>(density), 1) + buf +
            formatFixed(static_cast<std::int64_t>(s.durationSeconds * density / 10), 3) + " J/cm\xB2\n";
    return text + modeText(s);
}

void printPrescriptions(PageWriter& w, const std::vector<HistoryLine>& lines) {
    w.blankPage();
    w.font(14);
    w.textOut(w.centreX(), -720, "Prescription Details", PageAlign::Centre);
    w.y = -2320;
    patientHeader(w);
    for (const HistoryLine& line : lines) {
        if (line.kind != HistoryLineKind::Prescription && line.kind != HistoryLineKind::BrokenPrescription)
            continue;
        if (w.remaining() < kRoomForASection) w.continuePage();
        Prescription p;
        const bool whole =
            line.kind == HistoryLineKind::Prescription && readLoggedPrescription(line.record, p, false);
        datedLine(w, line.record, prescribedText(line) + (whole ? "" : kUnreadable));
        if (whole) {
            w.font(10);
            for (std::size_t j = 0; j < p.steps.size(); ++j) {
                w.breakIfFull();
                char label[32];
                std::snprintf(label, sizeof label, "Step %d:", static_cast<int>(j + 1));
                w.textOut(2160, w.y, label);
                w.y = w.textOut(2880, w.y, stepText(p.steps[j]));
            }
        }
        w.y -= 240;
    }
}

void printHeads(PageWriter& w) {
    w.blankPage();
    w.font(14);
    w.y = w.textOut(w.centreX(), -720, "Head Details", PageAlign::Centre) - 400;
    const bool biColour = readIni(ini::BiColourEnabled) != 0;
    const HeadCatalogue& cat = headCatalogue();
    // The catalogue may grow by placeholders while heads are selected; the count is taken once.
    const int n = cat.count();
    for (int i = 0; i < n; ++i) {
        const HeadRecord record = cat.slots[static_cast<std::size_t>(i)];
        std::string normal = record.name;
        normaliseHeadName(normal);
        if (isBiColourName(normal) && !biColour) continue;
        if (w.remaining() < kRoomForASection) w.continuePage();
        const HeadDetailLines d = headDetailLines(record);
        w.font(12);
        w.y = w.textOut(1440, w.y, d.head);
        w.font(10);
        w.y = w.textOut(2160, w.y, d.figures + "\n" + d.power);
        w.y = w.textOut(3168, w.y, d.source + "\n" + d.optics);
        w.y -= 240;
    }
}

} // namespace

void printHistory(PageOutput& out, bool withPrescriptions, bool withHeads) {
    PageWriter w(out, LoadString(kPrintFont));
    // Printing selects every head it describes; the practitioner's selection comes back after.
    const SelectedHead keptHead = selectedHead();
    const HeadUpdateState keptUpdate = headUpdate();

    const LocalDate today = localDateNow();
    char printed[200];
    std::snprintf(printed, sizeof printed, "Printed %s by %s",
                  dateText(today.month, today.day, today.year, 0).c_str(), LoadString(kProgramName).c_str());
    w.font(18);
    w.y = w.textOut(w.centreX(), -720, "Patient History", PageAlign::Centre);
    w.font(14);
    w.y = w.textOut(w.centreX(), w.y, printed, PageAlign::Centre) - 320;
    patientHeader(w);

    const std::vector<HistoryLine> lines = scanHistory();
    for (const HistoryLine& line : lines) {
        w.breakIfFull();
        datedLine(w, line.record, recordText(line));
        if (carriesComment(line)) printComment(w, line);
        w.y -= 240;
    }
    if (withPrescriptions) printPrescriptions(w, lines);
    if (withHeads) printHeads(w);

    selectedHead() = keptHead;
    headUpdate() = keptUpdate;
}

void askAndPrintHistory(PageOutput& out) {
    const auto ask = [](const char* question) {
        return showMessage(question, "Print History", MessageIcon::Question, MessageButtons::YesNo) ==
               MessageAnswer::Yes;
    };
    const bool withPrescriptions = ask("Print full prescription details?");
    const bool withHeads = ask("Print full head details?");
    printHistory(out, withPrescriptions, withHeads);
}

} // namespace kelvora
