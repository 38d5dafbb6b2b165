/*
 * Gathers the field texts of the Head Parameters dialog for one head. The constructor settles the
 * head's short name and looks for the catalogue record of its other colour. select fills the field
 * map from whichever record is selected, and setSource switches between the first record and that
 * other one.
 */
#include "prescription/head_details_form.h"

#include <algorithm>
#include <cstdio>

#include "prescription/fixed_text.h"
#include "prescription/head_names.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"

namespace kelvora {
namespace {

// Strips leading blanks only; text made only of blanks becomes empty.
std::string trimmed(std::string text) {
    const auto start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

// The catalogue's record of the same model in the other colour.
std::string otherColourRecord(const Heads& heads, const std::string& shortName) {
    // Returns the first catalogue name that has the same model code and length but a different
    // last character.
    if (!isBiColourName(shortName) || shortName.empty()) return {};
    const char last = shortName.back();
    const std::string base = modelCode(shortName);
    const HeadCatalogue& cat = heads.headCatalogue();
    for (int i = 0; i < cat.count(); ++i) {
        std::string n = cat.slots[static_cast<std::size_t>(i)].name;
        heads.normaliseHeadName(n);
        if (n != shortName && modelCode(n) == base && n.size() == shortName.size() && n.back() != last)
            return n;
    }
    return {};
}

} // namespace

HeadDetailsForm::HeadDetailsForm(Heads& heads, const std::string& headName) : heads_(heads) {
    std::string name = headName;
    heads_.selectHead(name);
    // first_ is the name that selectHead settled on, not the raw name that was passed in.
    first_ = heads_.selectedHead().name;
    other_ = otherColourRecord(heads_, first_);
    select(first_);
}

std::string HeadDetailsForm::field(int id) const {
    const auto it = fields_.find(id);
    return it == fields_.end() ? std::string() : it->second;
}

void HeadDetailsForm::setSource(int number) {
    // The number is clamped to 1..sourceCount_: for example, 5 with two sources becomes 2. Source
    // 2 and above show other_ when it exists, and otherwise stay on first_.
    source_ = std::clamp(number, 1, sourceCount_);
    select(source_ >= 2 && !other_.empty() ? other_ : first_);
}

void HeadDetailsForm::select(const std::string& name) {
    std::string n = name;
    heads_.selectHead(n);
    const SelectedHead& h = heads_.selectedHead();
    const bool biColour = isBiColourName(first_);
    // A bi-colour head always counts at least two sources, even when its record holds only one.
    sourceCount_ = biColour ? std::max<int>(h.sourceCount, 2) : std::max<int>(h.sourceCount, 1);
    fields_.clear();
    const std::string display = heads_.displayFormOf(h.name);
    heads_.selectHead(n); // the name expansion selects heads on its way
    const SelectedHead& s = heads_.selectedHead();
    fields_[1800] = display;
    fields_[1801] = s.version;
    fields_[1802] = s.laserClass;
    fields_[1803] = s.arrayType <= 0 ? "single" : "multi";
    fields_[1804] = std::to_string(biColour ? std::max<int>(s.sourceCount, 2) : s.sourceCount);
    fields_[1805] = std::to_string(s.totalOpticalPower);
    fields_[1806] = trimmed(formatFixed(s.effectiveArea, 2));
    // An area of 0 leaves the density empty. Otherwise the product is computed in 64 bits, for
    // example 500 mW × 1000 / 250 = 2000.
    fields_[1807] = s.effectiveArea == 0
                        ? std::string()
                        : trimmed(formatFixed(
                              static_cast<std::int64_t>(s.totalOpticalPower) * 1000 / s.effectiveArea, 1));
    fields_[1808] = std::to_string(source_);
    // Without a source, the ids 1810-1817 stay absent, and field() returns "" for them.
    if (const auto& src = s.source) {
        fields_[1810] = std::to_string(src->deviceCount);
        fields_[1811] = src->type == kSourceLed ? "LED" : src->type == kSourceLaserDiode ? "LD" : "";
        fields_[1812] = src->medium;
        fields_[1813] = std::to_string(src->coherenceLength);
        fields_[1814] = std::to_string(src->wavelength);
        fields_[1815] = trimmed(formatFixed(src->spectralWidth, 1));
        char divergence[32];
        std::snprintf(divergence, sizeof divergence, "%d,%d", src->divergenceA, src->divergenceB);
        fields_[1816] = divergence;
        fields_[1817] = trimmed(formatFixed(src->devicePower, 1));
    }
}

} // namespace kelvora
