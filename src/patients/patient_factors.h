#pragma once
#include <string>

#include "patients/patient_index_entry.h"

namespace kelvora {

enum class FactorGroup { Age = 0, Complexion = 1, Build = 2 };

// The configured percentage of one option of a group (0-2); 100 for an index outside the table,
// so a damaged entry neither crashes nor changes the factor.
int factorPercent(FactorGroup group, int option);
// The option's name (string-table texts 35-43); "" outside the table.
std::string factorName(FactorGroup group, int option);
// The three factor names of an entry joined by "/", as logged when they change.
std::string factorNamesText(const PatientIndexEntry& entry);

// 100 + the three deviations from 100 of the entry's options.
int resultingFactor(const PatientIndexEntry& entry);
// x scaled by the entry's factor, truncating toward zero.
long scaleByFactor(const PatientIndexEntry& entry, long x);

// 0-11 from the first three characters of a month name ("Jan" ... "Dec", any case); 0 otherwise.
int monthIndex(const std::string& text);
// Days of month 0-11 in the Gregorian calendar; 0 for a month outside 0-11.
int daysInMonth(int month, int year);
// Whether a patient code may be used as the base of the patient's file names.
bool codeIsValid(const std::string& code);

} // namespace kelvora
