/*
 * Selects a head by name and fills the selected head from its catalogue record. The name is
 * normalised, then matched against the normalised record names; a bi-colour model code without a
 * colour letter matches the first of two neighbouring records. An unknown name gets a placeholder
 * record appended and, when the MCU run state allows, an "HI" request for its identity. The light
 * source is parsed from the record's source line, and the red and infrared queries work by
 * selecting the head.
 */
#include "prescription/head_select.h"

#include <cstring>

#include "prescription/field_scan.h"
#include "prescription/head_names.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"

namespace kelvora {
namespace {

// Placeholder lines use the real record layout so install and headSourceOf parse them: one source,
// class "00", single array, power 1, area 10, source type unknown and wavelength 0, so neither red
// nor infrared.
constexpr const char* kPlaceholderVersion = "\tV";
constexpr const char* kPlaceholderParameters = "\t1 00 0 1 10";
constexpr const char* kPlaceholderCrunch = "\tcrunch-params";
constexpr const char* kPlaceholderSource = "\t1 2 src1 0 0 0 0 0 0";

// strncmp over std::string: the end of a string compares as NUL.
bool samePrefix(const std::string& a, const std::string& b, std::size_t n) {
    return std::strncmp(a.c_str(), b.c_str(), n) == 0;
}

std::string withoutTab(const std::string& line) {
    return !line.empty() && line[0] == '\t' ? line.substr(1) : line;
}

bool runStateArms(const Heads& heads) {
    const int state = heads.mcuRunState();
    // Only run states 0 and 1 arm a head update.
    return state == 0 || state == 1;
}

// Fills the selected head from `record`; the parameter line carries the source count twice for
// bi-colour heads.
void install(SelectedHead& sel, const HeadRecord& record, const std::string& shortName,
             bool biColourRequest) {
    sel.name = shortName.substr(0, kHeadNameMax);
    sel.version = withoutTab(record.versionLine).substr(0, kHeadNameMax);

    const std::string params = withoutTab(record.parameterLine);
    FieldScanner p(params);
    std::uint16_t sourceCount = 0, power = 0;
    std::uint32_t arrayType = 0, area = 0;
    std::string laserClass;
    p.number16(sourceCount);
    p.word(laserClass, 29);
    // For a bi-colour request the count after the array type replaces the first source count.
    p.number(arrayType);
    if (biColourRequest) p.number16(sourceCount);
    p.number16(power);
    p.number(area);
    sel.sourceCount = sourceCount;
    sel.laserClass = laserClass;
    sel.arrayType = static_cast<std::int32_t>(arrayType);
    sel.totalOpticalPower = power;
    sel.effectiveArea = area;
    sel.crunchParams = withoutTab(record.crunchLine);

    // A new HeadSource is made on each install, so holders of the previous pointer keep the old
    // source.
    sel.source = std::make_shared<HeadSource>(headSourceOf(record));
}

HeadRecord placeholderRecord(const std::string& name) {
    HeadRecord r;
    r.name = name.substr(0, kHeadNameMax);
    r.displayName = r.name;
    r.versionLine = kPlaceholderVersion;
    r.parameterLine = kPlaceholderParameters;
    r.crunchLine = kPlaceholderCrunch;
    r.sourceLine = kPlaceholderSource;
    return r;
}

} // namespace

HeadSource headSourceOf(const HeadRecord& record) {
    HeadSource source;
    const std::string src = withoutTab(record.sourceLine);
    FieldScanner s(src);
    std::uint32_t type = static_cast<std::uint32_t>(kSourceUnknown);
    s.number16(source.deviceCount);
    // The type stays unknown when the field is missing or not a number.
    if (s.number(type)) source.type = static_cast<std::int32_t>(type);
    s.word(source.medium, 29);
    s.number16(source.coherenceLength);
    s.number16(source.wavelength);
    s.number16(source.spectralWidth);
    s.number16(source.divergenceA);
    s.number16(source.divergenceB);
    s.number16(source.devicePower);
    // 700 nm lies in both ranges, so such a source is red and infrared at once.
    source.isRed = source.wavelength >= 635 && source.wavelength <= 700;
    source.isInfrared = source.wavelength >= 700 && source.wavelength <= 1000;
    return source;
}

int Heads::findHeadRecord(const std::string& normalName, const HeadCatalogue& cat,
                          std::string* matchedName) const {
    const std::string& r = normalName;
    const bool bi = isBiColourName(r);
    const int n = cat.count();
    int match = -1;
    std::string a, b;
    // The loop stops once match is set, so a still holds the matched record's normalised name.
    for (int i = 0; i < n && match < 0; ++i) {
        a = cat.slots[static_cast<std::size_t>(i)].name;
        normaliseHeadName(a);
        // b is the next record's normalised name, empty for the last record.
        b = i + 1 < n ? cat.slots[static_cast<std::size_t>(i + 1)].name : std::string();
        normaliseHeadName(b);
        if (!bi) {
            if (r == a) match = i;
            continue;
        }
        // A bi-colour name has at least four characters, so r.size() - 1 is never negative.
        if (!samePrefix(r, a, r.size() - 1)) continue;
        if (r == a) {
            match = i;
        } else if (r.size() != a.size() && !a.empty() && samePrefix(r, a, a.size() - 1) &&
                   samePrefix(r, b, a.size() - 1)) {
            // A model code without its colour letter selects the first of its two records.
            match = i;
        }
    }
    if (matchedName) *matchedName = match >= 0 ? a : std::string();
    return match;
}

HeadSource Heads::sourceOfHeadNamed(const std::string& name, const HeadCatalogue& cat) const {
    // Normalised as selecting does: with aliases that chain, a second pass can change a name again.
    const std::string normal = normalised(name);
    const int match = findHeadRecord(normal, cat);
    // An unknown name gets the placeholder's source: type unknown, neither red nor infrared.
    return headSourceOf(match >= 0 ? cat.slots[static_cast<std::size_t>(match)] : placeholderRecord(normal));
}

void Heads::addPlaceholderHead(const std::string& name) {
    HeadCatalogue& cat = headCatalogue();
    const int n = cat.count();
    // A full catalogue takes no placeholder.
    if (n < kHeadSlots) cat.slots[static_cast<std::size_t>(n)] = placeholderRecord(name);
}

int Heads::selectHead(std::string& name, std::uint16_t* outMaxPowerTenths, std::uint32_t* outArea) {
    normaliseHeadName(name);
    const bool bi = isBiColourName(name);
    const HeadCatalogue& cat = headCatalogue();
    std::string a;
    // On a match, the normalised record name is installed, while the caller's name stays
    // normalised.
    const int match = findHeadRecord(name, cat, &a);
    if (match >= 0) {
        install(selected_, cat.slots[static_cast<std::size_t>(match)], a, bi);
    } else if (!name.empty()) {
        replaceQxR160(name);
        addPlaceholderHead(name);
        // The placeholder's own figures, so that nothing of the previous head is used for it.
        install(selected_, placeholderRecord(name), name, false);
        normaliseHeadName(name);
        // For an unknown head the caller gets its model code, which is also what "HI" sends.
        name = modelCode(name);
    }
    const SelectedHead& sel = selectedHead();
    // Power is reported in tenths, 16 bits wide: power 12 gives 120.
    if (outMaxPowerTenths) *outMaxPowerTenths = static_cast<std::uint16_t>(sel.totalOpticalPower * 10u);
    if (outArea) *outArea = sel.effectiveArea;
    if (runStateArms(*this)) {
        headUpdate().armed = true;
        if (match < 0 && !name.empty()) mcuSend("HI" + name);
    }
    // Returns 1 whatever the outcome.
    return 1;
}

bool Heads::isRedHead(const std::string& name) {
    std::string copy = name;
    // Checking the colour selects the head, so the selected head changes.
    selectHead(copy);
    const auto& source = selectedHead().source;
    return source && source->isRed;
}

bool Heads::isInfraredHead(const std::string& name) {
    std::string copy = name;
    selectHead(copy);
    const auto& source = selectedHead().source;
    return source && source->isInfrared;
}

} // namespace kelvora
