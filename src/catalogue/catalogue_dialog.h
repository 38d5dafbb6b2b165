#pragma once
#include <string>
#include <vector>

#include "shell/control_states.h"

// The Prescribe Treatment dialog as the catalogue rules see it: three list boxes with a selection
// each, and the enabled/visible flags of the controls that the rules touch. The gui renders it.
namespace kelvora {

inline constexpr int kCatalogueAccept = 1;
inline constexpr int kCatalogueInfo = 164;
inline constexpr int kLabelA = 1020;
inline constexpr int kLabelB = 1021;
inline constexpr int kLabelC = 1022;
inline constexpr int kListA = 1023;
inline constexpr int kListB = 1024;
inline constexpr int kListC = 1025;
inline constexpr int kCustomSelected = 1027;
inline constexpr int kEditDelete = 1028;
inline constexpr int kCreateTips = 1029;

struct CatalogueList {
    std::vector<std::string> items;
    int selected = -1; // -1: nothing selected

    void clear() {
        items.clear();
        selected = -1;
    }
    bool hasSelection() const { return selected >= 0 && selected < static_cast<int>(items.size()); }
    std::string selectedText() const {
        return hasSelection() ? items[static_cast<std::size_t>(selected)] : "";
    }
    // Selects the first item equal to `text`; false when there is none.
    bool select(const std::string& text);
    // Deletes the selected item; the selection is cleared.
    void deleteSelected();
};

struct CatalogueDialog {
    CatalogueList listA, listB, listC;
    ControlStates controls;
    CatalogueList& list(int level) { return level == 0 ? listA : level == 1 ? listB : listC; }
    // The state at the dialog's opening.
    void reset();
};

} // namespace kelvora
