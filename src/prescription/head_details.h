#pragma once
#include <string>

#include "prescription/head_records.h"

namespace kelvora {

// The lines that describe one catalogue head on paper: the head line, two lines of its figures
// and two of its source. Selects the head on the way.
struct HeadDetailLines {
    std::string head;
    std::string figures;
    std::string power;
    std::string source;
    std::string optics;
};
HeadDetailLines headDetailLines(const HeadRecord& record);

// totalOpticalPower × 1000 / effectiveArea in tenths of mW/cm², truncated; 0 for an area of 0.
unsigned headPowerDensity(unsigned totalOpticalPowerMw, unsigned areaHundredths);

} // namespace kelvora
