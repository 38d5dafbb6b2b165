#include "prescription/head_details.h"

#include <cstdio>

#include "prescription/fixed_text.h"
#include "prescription/head_select.h"

namespace kelvora {

unsigned headPowerDensity(unsigned totalOpticalPowerMw, unsigned areaHundredths) {
    if (areaHundredths == 0) return 0;
    return static_cast<unsigned>(static_cast<unsigned long long>(totalOpticalPowerMw) * 1000 /
                                 areaHundredths);
}

HeadDetailLines headDetailLines(const HeadRecord& record) {
    std::string name = record.name;
    selectHead(name);
    const SelectedHead& sel = selectedHead();
    const HeadSource empty;
    const HeadSource& src = sel.source ? *sel.source : empty;
    HeadDetailLines lines;
    char buf[200];
    lines.head = record.displayName + "  Version: " + sel.version;
    std::snprintf(buf, sizeof buf, "  Source Count: %u", static_cast<unsigned>(sel.sourceCount));
    lines.figures =
        "Laser Class: " + sel.laserClass + "  Array Type: " + (sel.arrayType <= 0 ? "single" : "multi") + buf;
    std::snprintf(buf, sizeof buf, "Total Optical Power: %u mW  ",
                  static_cast<unsigned>(sel.totalOpticalPower));
    lines.power = buf + std::string("Effective Surface Area: ") + formatFixed(sel.effectiveArea, 2) +
                  " cm\xB2  Power Density: ";
    if (sel.effectiveArea != 0)
        lines.power +=
            formatFixed(headPowerDensity(sel.totalOpticalPower, sel.effectiveArea), 1) + " mW/cm\xB2";
    std::snprintf(buf, sizeof buf, "Source #%d: Device Count: %d  Medium: ", 1,
                  static_cast<int>(src.deviceCount));
    lines.source = buf + src.medium;
    std::snprintf(buf, sizeof buf, "  Coherence Length: %d mm", static_cast<int>(src.coherenceLength));
    lines.source += buf;
    std::snprintf(buf, sizeof buf, "Wavelength: %d nm  Spectral Width: ", static_cast<int>(src.wavelength));
    lines.optics = buf + formatFixed(src.spectralWidth, 1);
    std::snprintf(buf, sizeof buf,
                  " nm  Divergence: %d,%d deg  Device Power: ", static_cast<int>(src.divergenceA),
                  static_cast<int>(src.divergenceB));
    lines.optics += buf + formatFixed(src.devicePower, 1) + " mW";
    return lines;
}

} // namespace kelvora
