#pragma once
#include <string>
#include <vector>

#include "patients/history_record.h"

namespace kelvora::test {

// Histories that push the printouts to their edges, for checks over every page.
struct PrintoutCase {
    std::string name;
    std::string patientName;
    std::vector<HistoryRecord> records;
    std::string commentFile; // "P1.cmt"; records refer to it by offset and length
    int steps = 0;           // step lines that the prescription details print
};
std::vector<PrintoutCase> printoutCases();

// A head catalogue with single heads, a head without area and a bi-colour pair.
extern const char* const kPrintoutHeads;

} // namespace kelvora::test
