/*
 * Reads treatments and whole groups from the catalogue for the download list by their joined "A -
 * B - C" names. Each lookup opens its own CatalogueSession, so no dialog's place in the catalogue
 * moves. Group readers walk the source lines from the found A or B entry and stop at the next
 * entry of that level or higher. DatabaseScope switches the bi-colour database choice of `heads`
 * for one scope.
 */
#include "delivery/download_catalogue.h"

#include "catalogue/catalogue_lookup.h"
#include "catalogue/catalogue_session.h"
#include "catalogue/step_line.h"
#include "prescription/heads.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

constexpr int kSeparatorText = 233;

} // namespace

std::string treatmentNamePart(const std::string& name, int n) {
    // The separator text comes from the string table, so it is loaded again on every call.
    const std::string sep = LoadString(kSeparatorText);
    std::size_t start = 0;
    // Example with "A - B - C": for n = 2 the loop skips past the first separator, and the find
    // below returns "B". For n = 1 or less the loop does not run, so the first part is returned.
    for (int part = 1; part < n; ++part) {
        const std::size_t at = name.find(sep, start);
        if (at == std::string::npos) return {};
        start = at + sep.size();
    }
    // The third part is the whole rest, so "A - B - C - D" gives "C - D".
    if (n >= 3) return name.substr(start);
    const std::size_t end = name.find(sep, start);
    return name.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool sendableTreatmentName(const std::string& name) {
    const std::string sep = LoadString(kSeparatorText);
    int separators = 0;
    // Occurrences are counted without overlap, since the search resumes after each separator.
    for (std::size_t at = name.find(sep); at != std::string::npos; at = name.find(sep, at + sep.size()))
        ++separators;
    return separators == 2 && name.find_first_of(">~") == std::string::npos;
}

bool loadTreatmentByName(Heads& heads, Prescription& prescription, const std::string& name) {
    // Zeroed first, so that a name whose A is not found leaves a step count of 0.
    prescription.stepCount = 0;
    const std::string a = treatmentNamePart(name, 1);
    // A lookup of its own: the download moves no dialog's place in the catalogue.
    CatalogueSession lookup(heads);
    if (!findCategoryA(lookup, a)) return false;
    lookup.stream.close();
    return loadTreatment(lookup.file, a, treatmentNamePart(name, 2), treatmentNamePart(name, 3), nullptr,
                         prescription);
}

bool readGroupEntries(Heads& heads, const std::string& nameA, const std::string& nameB,
                      std::vector<GroupEntry>& entries) {
    CatalogueSession lookup(heads);
    const std::size_t atA = findCategoryA(lookup, nameA);
    if (!atA) return false;
    const std::size_t atB = findCategoryB(lookup, atA, nameB);
    if (!atB) return false;
    // Only a level-3 line that directly follows a C entry is read as that entry's header;
    // otherwise its step count stays 0.
    bool headerNext = false;
    forEachSourceLine(
        lookup.stream.source(), atB, kLineRoom, AnyLine{}, [&](std::string_view line, std::size_t) {
            // Returning false ends the walk at the next A or B entry.
            if (isLevel0(line) || isLevel1(line)) return false; // the next A or B
            if (isLevel2(line)) {
                // The C name follows the two-character level marker.
                entries.push_back({std::string(line.substr(2)), 0});
                headerNext = true;
                return true;
            }
            if (headerNext && isLevel3(line)) {
                Prescription header;
                // The header is parsed into a throwaway prescription; only its announced step
                // count is kept.
                entries.back().stepCount = parsePrescriptionHeader(header, std::string(line.substr(3)));
            }
            headerNext = false;
            return true;
        });
    return true;
}

bool readGroupNames(Heads& heads, const std::string& nameA, std::vector<std::string>& namesB) {
    CatalogueSession lookup(heads);
    const std::size_t atA = findCategoryA(lookup, nameA);
    if (!atA) return false;
    forEachSourceLine(lookup.stream.source(), atA, kLineRoom, AnyLine{},
                      [&](std::string_view line, std::size_t) {
                          if (isLevel0(line)) return false;
                          // B names follow a one-character marker; the walk stops at the next A
                          // entry.
                          if (isLevel1(line)) namesB.emplace_back(line.substr(1));
                          return true;
                      });
    return true;
}

} // namespace kelvora

namespace kelvora {

DatabaseScope::DatabaseScope(Heads& heads, bool biColour)
    : heads_(heads), saved_(heads.useBiColourDatabase()) {
    heads_.setUseBiColourDatabase(biColour);
}

DatabaseScope::~DatabaseScope() {
    heads_.setUseBiColourDatabase(saved_);
}

} // namespace kelvora
