#pragma once
#include <string>
#include <vector>

#include "patient_fixture.h"

namespace kelvora::test {

// Histories written as the logger writes them, for the list and the printout.
using Records = std::vector<HistoryRecord>;
Records operator+(Records a, const Records& b);

// Four headings and `steps` step records (durations 60, 120, ...) in `slot`.
Records loggedPrescription(int slot, const std::string& a, const std::string& b, const std::string& c,
                           int steps);
// An application's two records: the comment and factor on the first, time and dose on the second.
Records loggedApplication(int slot, int number, int count, unsigned seconds, std::uint32_t dose,
                          const std::string& comment = "", int factor = 100);
HistoryRecord newPatientRecord(const std::string& comment = "");

// Writes "P1.hst" with `records`, makes a patient with code P1 current and opens its history.
void openHistory(PatientFixture& fx, const Records& records);

} // namespace kelvora::test
