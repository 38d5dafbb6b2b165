#pragma once
#include <string>
#include <vector>

namespace kelvora {

// The lines that describe one catalogue head on paper: the head line, two lines of its figures
// and two of its source. Each line is a list of fields, printed joined by two blanks (a line too
// long for the paper breaks between them). Heads::headDetailLines makes them, selecting the head.
struct HeadDetailLines {
    std::vector<std::string> head;
    std::vector<std::string> figures;
    std::vector<std::string> power;
    std::vector<std::string> source;
    std::vector<std::string> optics;
};

// totalOpticalPower × 1000 / effectiveArea in tenths of mW/cm², truncated; 0 for an area of 0.
unsigned headPowerDensity(unsigned totalOpticalPowerMw, unsigned areaHundredths);

} // namespace kelvora
