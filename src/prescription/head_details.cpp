/*
 * Builds the text lines that describe one catalogue head for printing, and computes its power
 * density. headDetailLines selects the head in Heads, so the selected head changes as a side
 * effect, and then formats the head's figures and those of its source.
 */
#include "prescription/head_details.h"

#include <cstdio>

#include "prescription/fixed_text.h"
#include "prescription/heads.h"

namespace kelvora {

// The product is widened to 64 bits so large powers do not overflow. For example, 500 mW over an
// area of 250 hundredths gives 500 × 1000 / 250 = 2000 tenths.
unsigned headPowerDensity(unsigned totalOpticalPowerMw, unsigned areaHundredths) {
    if (areaHundredths == 0) return 0;
    return static_cast<unsigned>(static_cast<unsigned long long>(totalOpticalPowerMw) * 1000 /
                                 areaHundredths);
}

HeadDetailLines Heads::headDetailLines(const HeadRecord& record) {
    std::string name = record.name;
    // selectHead takes the name by reference, so a copy is passed and the record's own name is
    // left unchanged.
    selectHead(name);
    const SelectedHead& sel = selectedHead();
    const HeadSource empty;
    // A head without a source falls back to a default HeadSource for the source and optics fields.
    const HeadSource& src = sel.source ? *sel.source : empty;
    HeadDetailLines lines;
    // One buffer is reused for each snprintf; every line stores its own string made from the
    // buffer.
    char buf[200];
    lines.head = {record.displayName, "Version: " + sel.version};
    std::snprintf(buf, sizeof buf, "Source Count: %u", static_cast<unsigned>(sel.sourceCount));
    lines.figures = {"Laser Class: " + sel.laserClass,
                     std::string("Array Type: ") + (sel.arrayType <= 0 ? "single" : "multi"), buf};
    std::snprintf(buf, sizeof buf, "Total Optical Power: %u mW",
                  static_cast<unsigned>(sel.totalOpticalPower));
    // Without an area the density and its unit are left out, the label stays.
    lines.power = {
        buf, "Effective Surface Area: " + formatFixed(sel.effectiveArea, 2) + " cm\xB2",
        sel.effectiveArea == 0
            ? std::string("Power Density: ")
            : "Power Density: " + formatFixed(headPowerDensity(sel.totalOpticalPower, sel.effectiveArea), 1) +
                  " mW/cm\xB2"};
    // The source number printed is always 1.
    std::snprintf(buf, sizeof buf, "Source #%d: Device Count: %d", 1, static_cast<int>(src.deviceCount));
    lines.source = {buf, "Medium: " + src.medium};
    std::snprintf(buf, sizeof buf, "Coherence Length: %d mm", static_cast<int>(src.coherenceLength));
    lines.source.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "Wavelength: %d nm", static_cast<int>(src.wavelength));
    lines.optics = {buf, "Spectral Width: " + formatFixed(src.spectralWidth, 1) + " nm"};
    std::snprintf(buf, sizeof buf, "Divergence: %d,%d deg", static_cast<int>(src.divergenceA),
                  static_cast<int>(src.divergenceB));
    lines.optics.emplace_back(buf);
    lines.optics.push_back("Device Power: " + formatFixed(src.devicePower, 1) + " mW");
    return lines;
}

} // namespace kelvora
