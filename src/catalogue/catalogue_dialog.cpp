/*
 * Keeps the three catalogue lists and the dialog's controls in step: a list's selection is an
 * index into its items, -1 after a deletion, and reset returns the dialog to its first state with
 * only list A usable.
 */
#include "catalogue/catalogue_dialog.h"

#include <algorithm>

namespace kelvora {

bool CatalogueList::select(const std::string& text) {
    // With duplicate texts the first match is selected.
    const auto it = std::find(items.begin(), items.end(), text);
    if (it == items.end()) return false;
    selected = static_cast<int>(it - items.begin());
    return true;
}

void CatalogueList::deleteSelected() {
    if (hasSelection()) items.erase(items.begin() + selected);
    selected = -1;
}

void CatalogueDialog::reset() {
    listA.clear();
    listB.clear();
    listC.clear();
    controls.reset();
    for (int id : {kLabelA, kListA}) controls.setEnabled(id, true);
    for (int id : {kLabelB, kLabelC, kListB, kListC, kCatalogueAccept, kCatalogueInfo})
        controls.setEnabled(id, false);
    for (int id : {kEditDelete, kCreateTips, kCustomSelected}) controls.setVisible(id, false);
}

} // namespace kelvora
