#pragma once
#include <string>
#include <vector>

// Head names offered in lists, and the default heads of a protocol family.
namespace kelvora {

// The "Protocols for:" choice of the Prescribe Treatment dialog: the bi-colour (array-protocol)
// database and head family when set.
bool useBiColourDatabase();
void setUseBiColourDatabase(bool on);
// Set while the Create Prescription dialog creates (not views) a prescription.
bool creatingPrescription();
void setCreatingPrescription(bool on);

enum class HeadList {
    ProfessionalUnit, // the Professional Unit Configuration dialog's head list
    HeadType,         // the Create Prescription dialog's head type list
};
// The names the list shows, in catalogue order, each once.
std::vector<std::string> fillHeadList(HeadList list);

// Display names of the default heads; empty when there is none.
std::string firstHeadOfFamily();
std::string secondHeadOfFamily();
std::string firstBiColourHead();

} // namespace kelvora
