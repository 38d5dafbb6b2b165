#pragma once
#include <string>

#include "prescription/treatment_records.h"

// The step line codec shared by the catalogue files, the custom treatment file and the patient
// history: "\t\t\t<head> <duration> <mode> <pause> <percent> <peak> <average> <timingA> <timingB>
// <waveform> <optional>".
namespace kelvora {

// How a step line names its head: as the catalogue files do, or as the patient history does (a
// bi-colour head's colour moved into the fourth character).
enum class StepForm { Catalogue, History };

struct HeadCatalogue;
class Heads;

// Reads one step line of the catalogue form (leading white space, such as the three TABs, is
// skipped) and appends the step to `prescription`, marking it user-set and the prescription
// defined.
void parseStepLine(Prescription& prescription, const std::string& line);
// The same in `form`: a history line's head becomes the bi-colour record of `catalogue` it names.
void parseStepLine(Prescription& prescription, const std::string& line, StepForm form,
                   const HeadCatalogue& catalogue);
// The fields of one step line, without appending.
TreatmentStep readStepLine(const std::string& line);
TreatmentStep readStepLine(const std::string& line, StepForm form, const HeadCatalogue& catalogue);

// The step line for `step`, with its three leading TABs and without a line end; the head's short
// name (and in the history form its colour) from `heads`, which selects it on the way.
std::string formatStepLine(Heads& heads, const TreatmentStep& step, StepForm form = StepForm::Catalogue);

// Frees the steps and reads "repeat recommended count"; returns the step count.
unsigned parsePrescriptionHeader(Prescription& prescription, const std::string& text);
// The header line without its TABs: "%d %d %d".
std::string formatPrescriptionHeader(const Prescription& prescription);

// "7 6 1" with the single step "ABC123 0 0".
void makeDefaultPrescription(Prescription& prescription);

} // namespace kelvora
