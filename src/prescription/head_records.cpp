#include "prescription/head_records.h"

#include "prescription/mcu_access.h"

namespace kelvora {
namespace {
HeadCatalogue catalogue;
HeadAliasTable aliases;
SelectedHead selected;
HeadUpdateState update;
bool biColourOk = true;
} // namespace

int HeadCatalogue::count() const {
    int n = 0;
    while (n < kHeadSlots && !slots[static_cast<std::size_t>(n)].name.empty()) ++n;
    return n;
}

HeadCatalogue& headCatalogue() {
    return catalogue;
}
HeadAliasTable& headAliases() {
    return aliases;
}
SelectedHead& selectedHead() {
    return selected;
}
HeadUpdateState& headUpdate() {
    return update;
}

bool biColourAccepted() {
    const McuLink* link = mcuAccess().link;
    return biColourOk && (!link || link->biColourAllowed());
}
void setBiColourAccepted(bool on) {
    biColourOk = on;
}

bool versionAcceptsBiColour(unsigned major, unsigned minor) {
    return major > 3 || (major == 3 && minor >= 44);
}

void resetHeadState() {
    catalogue = HeadCatalogue{};
    aliases = HeadAliasTable{};
    selected = SelectedHead{};
    update = HeadUpdateState{};
    biColourOk = true;
}

} // namespace kelvora
