/*
 * Builds the head-name lists of two dialogs and picks the default heads of the current protocol
 * family, walking the catalogue in slot order. Bi-colour heads are told apart by their normalised
 * names, and the choice between bi-colour and other heads follows useBiColourDatabase(). The
 * HeadType list normalises each record's short name in place and selects every record in turn, so
 * the selected head ends up as the last record listed.
 */
#include <algorithm>

#include "prescription/head_names.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "shell/app_ini.h"

namespace kelvora {
namespace {

// Linear search keeps the first occurrence and the catalogue order.
void addOnce(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// codeToAlias rewrites its argument, hence the copy; true when the model code has an alias entry.
bool hasAlias(const Heads& heads, const std::string& name) {
    std::string code = name;
    return heads.codeToAlias(code);
}

// The display name is normalised first, so an expanded name is judged by its short form's fourth
// character.
bool recordIsBiColour(const Heads& heads, const HeadRecord& r) {
    std::string normal = r.displayName;
    heads.normaliseHeadName(normal);
    return isBiColourName(normal);
}

} // namespace

std::vector<std::string> Heads::fillHeadList(HeadList list) {
    std::vector<std::string> names;
    HeadCatalogue& cat = shared_.catalogue;
    const int n = cat.count();
    if (list == HeadList::ProfessionalUnit) {
        // Bi-colour heads are offered only when the MCU accepts them, Swpp is set, and either
        // BiColourEnabled is set or a prescription is only being viewed.
        const bool offerBiColour = biColourAccepted() && readIni(ini::Swpp) != 0 &&
                                   (readIni(ini::BiColourEnabled) != 0 || !creatingPrescription());
        for (int i = 0; i < n; ++i) {
            const HeadRecord& r = cat.slots[static_cast<std::size_t>(i)];
            if (!isBiColourName(r.name)) {
                addOnce(names, r.displayName);
            } else if (offerBiColour) {
                // Both colour records of a pair share one model code, so the expanded code appears
                // once for the pair.
                std::string code = modelCode(r.name);
                expandHeadName(code);
                addOnce(names, code);
            }
        }
        return names;
    }
    for (int i = 0; i < n; ++i) {
        // The record's own name is normalised in place, and selectHead changes the selected head
        // and may arm an update.
        HeadRecord& r = cat.slots[static_cast<std::size_t>(i)];
        normaliseHeadName(r.name);
        std::string selected = r.name;
        selectHead(selected);
        const bool bi = isBiColourName(r.name);
        const auto& source = selectedHead().source;
        // Any source type other than LED counts here, the unknown type included.
        const bool laserDiode = source && source->type != kSourceLed;
        if (useBiColourDatabase() ? (bi || laserDiode) : !bi) addOnce(names, r.displayName);
    }
    return names;
}

// Prefers the first bi-colour record whose model code has an alias; otherwise the last bi-colour
// record; empty when none.
std::string Heads::firstBiColourHead() const {
    if (!useBiColourDatabase()) return {};
    std::string last;
    const HeadCatalogue& cat = headCatalogue();
    for (int i = 0; i < cat.count(); ++i) {
        const HeadRecord& r = cat.slots[static_cast<std::size_t>(i)];
        if (!recordIsBiColour(*this, r)) continue;
        if (hasAlias(*this, r.name)) return r.displayName;
        last = r.displayName;
    }
    return last;
}

std::string Heads::firstHeadOfFamily() const {
    if (useBiColourDatabase()) return firstBiColourHead();
    const HeadCatalogue& cat = headCatalogue();
    for (int i = 0; i < cat.count(); ++i) {
        const HeadRecord& r = cat.slots[static_cast<std::size_t>(i)];
        if (!recordIsBiColour(*this, r)) return r.displayName;
    }
    return {};
}

// Counts only records of the current family (bi-colour or not) and returns the second of them.
std::string Heads::secondHeadOfFamily() const {
    const bool bi = useBiColourDatabase();
    const HeadCatalogue& cat = headCatalogue();
    int seen = 0;
    for (int i = 0; i < cat.count(); ++i) {
        const HeadRecord& r = cat.slots[static_cast<std::size_t>(i)];
        if (recordIsBiColour(*this, r) == bi && ++seen == 2) return r.displayName;
    }
    return {};
}

} // namespace kelvora
