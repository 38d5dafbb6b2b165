#pragma once
#include <string>
#include <vector>

#include "prescription/treatment_records.h"

// The catalogue as the download list reads it: treatments by their joined name, and whole groups.
namespace kelvora {

class Heads;

// The n-th category (1, 2 or 3) of a name joined with " - "; "" when the name has fewer parts.
// The third is everything after the second separator.
std::string treatmentNamePart(const std::string& name, int n);

// Whether the MCU can be given the name as three categories: exactly two " - " separators and
// no ">" or "~" (the MCU's prompt and its field separator).
bool sendableTreatmentName(const std::string& name);

// Loads the treatment of a joined name from the database `heads` has selected now (or the custom
// file) into `prescription`; false when it is not there or has no steps. The step count is 0 when the
// entry was not found.
bool loadTreatmentByName(Heads& heads, Prescription& prescription, const std::string& name);

// One C entry of a B group with the step count its header announces (0 for a tips entry or a
// missing header).
struct GroupEntry {
    std::string nameC;
    unsigned stepCount = 0;
};
// The C entries of group A/B in file order; false when A or B cannot be found.
bool readGroupEntries(Heads& heads, const std::string& nameA, const std::string& nameB,
                      std::vector<GroupEntry>& entries);
// The B names under A in file order; false when A cannot be found.
bool readGroupNames(Heads& heads, const std::string& nameA, std::vector<std::string>& namesB);

} // namespace kelvora

namespace kelvora {

// Selects the treatment database of `heads` for one scope and restores the earlier choice.
class DatabaseScope {
public:
    DatabaseScope(Heads& heads, bool biColour);
    ~DatabaseScope();
    DatabaseScope(const DatabaseScope&) = delete;
    DatabaseScope& operator=(const DatabaseScope&) = delete;

private:
    Heads& heads_;
    bool saved_;
};

} // namespace kelvora
