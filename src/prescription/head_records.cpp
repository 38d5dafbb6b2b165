/*
 * Counts the leading slots with a name, stopping at the first empty one.
 */
#include "prescription/head_records.h"

namespace kelvora {

int HeadCatalogue::count() const {
    int n = 0;
    while (n < kHeadSlots && !slots[static_cast<std::size_t>(n)].name.empty()) ++n;
    return n;
}

} // namespace kelvora
