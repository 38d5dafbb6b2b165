#include "prescription/head_lists.h"

#include <algorithm>

#include "prescription/head_names.h"
#include "prescription/head_records.h"
#include "prescription/head_select.h"
#include "shell/app_ini.h"

namespace kelvora {
namespace {

bool biColourProtocols = false;
bool creating = false;

void addOnce(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

bool hasAlias(const std::string& name) {
    std::string code = name;
    return codeToAlias(code);
}

bool recordIsBiColour(const HeadRecord& r) {
    std::string normal = r.displayName;
    normaliseHeadName(normal);
    return isBiColourName(normal);
}

} // namespace

bool useBiColourDatabase() {
    return biColourProtocols;
}
void setUseBiColourDatabase(bool on) {
    biColourProtocols = on;
}
bool creatingPrescription() {
    return creating;
}
void setCreatingPrescription(bool on) {
    creating = on;
}

std::vector<std::string> fillHeadList(HeadList list) {
    std::vector<std::string> names;
    HeadCatalogue& cat = headCatalogue();
    const int n = cat.count();
    if (list == HeadList::ProfessionalUnit) {
        const bool offerBiColour = biColourAccepted() && readIni(ini::Swpp) != 0 &&
                                   (readIni(ini::BiColourEnabled) != 0 || !creatingPrescription());
        for (int i = 0; i < n; ++i) {
            const HeadRecord& r = cat.slots[static_cast<std::size_t>(i)];
            if (!isBiColourName(r.name)) {
                addOnce(names, r.displayName);
            } else if (offerBiColour) {
                std::string code = modelCode(r.name);
                expandHeadName(code);
                addOnce(names, code);
            }
        }
        return names;
    }
    for (int i = 0; i < n; ++i) {
        HeadRecord& r = cat.slots[static_cast<std::size_t>(i)];
        normaliseHeadName(r.name);
        std::string selected = r.name;
        selectHead(selected);
        const bool bi = isBiColourName(r.name);
        const auto& source = selectedHead().source;
        const bool laserDiode = source && source->type != kSourceLed;
        if (useBiColourDatabase() ? (bi || laserDiode) : !bi) addOnce(names, r.displayName);
    }
    return names;
}

std::string firstBiColourHead() {
    if (!useBiColourDatabase()) return {};
    std::string last;
    const HeadCatalogue& cat = headCatalogue();
    for (int i = 0; i < cat.count(); ++i) {
        const HeadRecord& r = cat.slots[static_cast<std::size_t>(i)];
        if (!recordIsBiColour(r)) continue;
        if (hasAlias(r.name)) return r.displayName;
        last = r.displayName;
    }
    return last;
}

std::string firstHeadOfFamily() {
    if (useBiColourDatabase()) return firstBiColourHead();
    const HeadCatalogue& cat = headCatalogue();
    for (int i = 0; i < cat.count(); ++i) {
        const HeadRecord& r = cat.slots[static_cast<std::size_t>(i)];
        if (!recordIsBiColour(r)) return r.displayName;
    }
    return {};
}

std::string secondHeadOfFamily() {
    const bool bi = useBiColourDatabase();
    const HeadCatalogue& cat = headCatalogue();
    int seen = 0;
    for (int i = 0; i < cat.count(); ++i) {
        const HeadRecord& r = cat.slots[static_cast<std::size_t>(i)];
        if (recordIsBiColour(r) == bi && ++seen == 2) return r.displayName;
    }
    return {};
}

} // namespace kelvora
