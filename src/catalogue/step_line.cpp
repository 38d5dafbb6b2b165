#include "catalogue/step_line.h"

#include <algorithm>
#include <cstdio>

#include "prescription/field_scan.h"
#include "prescription/head_names.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"

namespace kelvora {
namespace {

// The readers of the stored format: a number that does not start with a digit reads as 0 and
// leaves the position where it is.
class StepScanner {
public:
    explicit StepScanner(const std::string& text) : t_(text) {}

    std::uint16_t unsigned16() {
        skipSpace();
        std::uint16_t v = 0;
        while (pos_ < t_.size() && isDigit(t_[pos_])) v = static_cast<std::uint16_t>(v * 10u + digit());
        return v;
    }

    std::int32_t signed32() {
        skipSpace();
        bool negative = false;
        if (pos_ < t_.size() && t_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        std::uint32_t v = 0;
        while (pos_ < t_.size() && isDigit(t_[pos_])) v = v * 10u + digit();
        return static_cast<std::int32_t>(negative ? 0u - v : v);
    }

    std::string word(std::size_t keep) {
        skipSpace();
        const std::size_t start = pos_;
        while (pos_ < t_.size() && !isBlank(t_[pos_])) ++pos_;
        return t_.substr(start, std::min(pos_ - start, keep));
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    unsigned digit() { return static_cast<unsigned>(t_[pos_++] - '0'); }
    void skipSpace() {
        while (pos_ < t_.size() && isBlank(t_[pos_])) ++pos_;
    }
    const std::string& t_;
    std::size_t pos_ = 0;
};

// History form to catalogue form: "LA-R90" becomes "LA-B90R" when the catalogue has that
// bi-colour record.
void headFromHistoryForm(std::string& word, const HeadCatalogue& catalogue) {
    if (word.size() < 4) return;
    for (const HeadRecord& slot : catalogue.slots) {
        const std::string& s = slot.name;
        if (s.size() != word.size() + 1 || s[3] != 'B') continue;
        if (s.compare(0, 2, word, 0, 2) != 0) continue;
        if (s.compare(4, word.size() - 4, word, 4, word.size() - 4) != 0) continue;
        if (word[3] == 'R') word += 'R';
        if (word[3] == 'I') word += 'I';
        word[3] = 'B';
        return;
    }
}

// Catalogue form to history form: the colour goes into the fourth character, the rest is cut to
// the model code.
std::string headToHistoryForm(Heads& heads, std::string name) {
    if (heads.isRedHead(name)) {
        if (name.size() >= 4) name[3] = 'R';
    } else if (heads.isInfraredHead(name)) {
        if (name.size() >= 4) name[3] = 'I';
    }
    return modelCode(name);
}

// The name as one word: display names become short names, and blanks that would split the line
// are replaced.
std::string storedHeadName(const Heads& heads, const std::string& headName) {
    std::string name = headName;
    heads.normaliseHeadName(name);
    for (char& c : name)
        if (isBlank(c)) c = '_';
    if (name.size() > kHeadNameWriteMax) name.resize(kHeadNameWriteMax);
    if (name.empty()) name = kPlaceholderHeadName;
    return name;
}

} // namespace

TreatmentStep readStepLine(const std::string& line, StepForm form, const HeadCatalogue& catalogue) {
    TreatmentStep step = readStepLine(line);
    if (form == StepForm::History) headFromHistoryForm(step.headName, catalogue);
    return step;
}

TreatmentStep readStepLine(const std::string& line) {
    StepScanner in(line);
    TreatmentStep step;
    step.headName = in.word(kHeadNameReadMax);
    step.durationSeconds = in.unsigned16();
    step.mode = in.unsigned16();
    step.autoPause = in.unsigned16() != 0 ? 1 : 0;
    step.percentPower = in.unsigned16();
    step.peakPower = in.unsigned16();
    step.averagePower = in.unsigned16();
    step.frequencyOrTimeOn = in.signed32();
    step.dutyOrTimeOff = in.signed32();
    step.waveform = in.unsigned16();
    step.optionalStep = in.unsigned16();
    step.userSet = 1;
    return step;
}

void parseStepLine(Prescription& prescription, const std::string& line) {
    prescription.steps.push_back(readStepLine(line));
    prescription.defined = 1;
}

void parseStepLine(Prescription& prescription, const std::string& line, StepForm form,
                   const HeadCatalogue& catalogue) {
    prescription.steps.push_back(readStepLine(line, form, catalogue));
    prescription.defined = 1;
}

std::string formatStepLine(Heads& heads, const TreatmentStep& step, StepForm form) {
    std::string name = storedHeadName(heads, step.headName);
    if (form == StepForm::History) name = headToHistoryForm(heads, name);
    // An empty word (an odd name has no model code for the history form) or a NUL, which would end
    // the word early, would shift every figure after it by one field.
    name.resize(std::min(name.find('\0'), name.size()));
    if (name.empty()) name = kPlaceholderHeadName;
    char buf[160];
    std::snprintf(buf, sizeof buf, "\t\t\t%s %d %d %d %d %d %d %ld %ld %d %d", name.c_str(),
                  step.durationSeconds, static_cast<int>(step.mode), static_cast<int>(step.autoPause),
                  step.percentPower, step.peakPower, step.averagePower,
                  static_cast<long>(step.frequencyOrTimeOn), static_cast<long>(step.dutyOrTimeOff),
                  step.waveform, static_cast<int>(step.optionalStep));
    return buf;
}

unsigned parsePrescriptionHeader(Prescription& prescription, const std::string& text) {
    freeSteps(prescription);
    StepScanner in(text);
    prescription.repeatDays = in.unsigned16();
    prescription.recommendedCount = in.unsigned16();
    prescription.stepCount = in.unsigned16();
    return prescription.stepCount;
}

std::string formatPrescriptionHeader(const Prescription& prescription) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d %d %d", prescription.repeatDays, prescription.recommendedCount,
                  prescription.stepCount);
    return buf;
}

void makeDefaultPrescription(Prescription& prescription) {
    parsePrescriptionHeader(prescription, "7 6 1");
    parseStepLine(prescription, std::string(kPlaceholderHeadName) + " 0 0");
}

} // namespace kelvora
