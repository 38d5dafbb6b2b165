#pragma once
#include <string>

#include "prescription/treatment_records.h"

// The step line codec shared by the catalogue files, the custom treatment file and the patient
// history: "\t\t\t<head> <duration> <mode> <pause> <percent> <peak> <average> <timingA> <timingB>
// <waveform> <optional>".
namespace kelvora {

// While set, head names are written and read in their history form (bi-colour colour moved into
// the fourth character). Set only by the patient history around its own reads and writes.
bool historyStepMode();
void setHistoryStepMode(bool on);

// Sets historyStepMode for one scope and restores the earlier value.
class HistoryStepModeScope {
public:
    explicit HistoryStepModeScope(bool on = true);
    ~HistoryStepModeScope();
    HistoryStepModeScope(const HistoryStepModeScope&) = delete;
    HistoryStepModeScope& operator=(const HistoryStepModeScope&) = delete;

private:
    bool saved_;
};

// Reads one step line (leading white space, such as the three TABs, is skipped) and appends the
// step to `prescription`, marking it user-set and the prescription defined.
void parseStepLine(Prescription& prescription, const std::string& line);
// The fields of one step line, without appending.
TreatmentStep readStepLine(const std::string& line);

// The step line for `step`, with its three leading TABs and without a line end.
std::string formatStepLine(const TreatmentStep& step);

// Frees the steps and reads "repeat recommended count"; returns the step count.
unsigned parsePrescriptionHeader(Prescription& prescription, const std::string& text);
// The header line without its TABs: "%d %d %d".
std::string formatPrescriptionHeader(const Prescription& prescription);

// "7 6 1" with the single step "ABC123 0 0".
void makeDefaultPrescription(Prescription& prescription);

} // namespace kelvora
