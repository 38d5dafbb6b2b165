#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "prescription/head_records.h"
#include "prescription/mcu_access.h"

// The head catalogue with everything that goes with it: the aliases that give heads their
// display names, the one head selected, the update the MCU's head messages drive, the bi-colour
// choices and the MCU it asks. The program keeps one and passes it to whoever works with heads;
// a test makes its own, a printout one with a selection of its own over the program's catalogue.
//
// Qt code includes this header before any Qt header: Qt's "slots" macro would hit the
// catalogue's member of that name.
namespace kelvora {

struct HeadDetailLines;

enum class HeadList {
    ProfessionalUnit, // the Professional Unit Configuration dialog's head list
    HeadType,         // the Create Prescription dialog's head type list
};

class Heads {
public:
    Heads() : shared_(own_) {}
    // Selects on its own (selection and update state) over `shared`'s catalogue, aliases,
    // bi-colour choices and MCU.
    explicit Heads(Heads& shared) : shared_(shared.shared_) {}
    Heads(const Heads&) = delete;
    Heads& operator=(const Heads&) = delete;

    HeadCatalogue& headCatalogue() { return shared_.catalogue; }
    const HeadCatalogue& headCatalogue() const { return shared_.catalogue; }
    HeadAliasTable& headAliases() { return shared_.aliases; }
    const HeadAliasTable& headAliases() const { return shared_.aliases; }
    SelectedHead& selectedHead() { return selected_; }
    const SelectedHead& selectedHead() const { return selected_; }
    HeadUpdateState& headUpdate() { return update_; }

    // Whether the attached MCU can run bi-colour heads (set unless a version below 3.44 reported).
    bool biColourAccepted() const;
    void setBiColourAccepted(bool on) { shared_.biColourOk = on; }
    // The "Protocols for:" choice of the Prescribe Treatment dialog: the bi-colour (array-protocol)
    // database and head family when set.
    bool useBiColourDatabase() const { return shared_.biColourProtocols; }
    void setUseBiColourDatabase(bool on) { shared_.biColourProtocols = on; }
    // Set while the Create Prescription dialog creates (not views) a prescription.
    bool creatingPrescription() const { return shared_.creating; }
    void setCreatingPrescription(bool on) { shared_.creating = on; }

    // The MCU: until a link is handed over commands go nowhere, the port counts as closed and the
    // run state is 0 (INVALID).
    McuAccess& mcuAccess() { return shared_.access; }
    void mcuSend(const std::string& command);
    void mcuProbe();
    bool mcuPortIsOpen() const;
    int mcuRunState() const;

    // Selection (head_select.cpp).
    // Makes the head named `name` (display or short form; normalised in place) the selected head.
    // An unknown name gets a placeholder record and, while the MCU is idle, an "HI" request.
    // `outMaxPowerTenths` receives the total optical power × 10, `outArea` the effective area.
    int selectHead(std::string& name, std::uint16_t* outMaxPowerTenths = nullptr,
                   std::uint32_t* outArea = nullptr);
    // Select the head and tell its source's colour (false without a source).
    bool isRedHead(const std::string& name);
    bool isInfraredHead(const std::string& name);
    // The record that selecting `normalName` (a normal name) picks in `catalogue`: its index, or
    // -1; `matchedName` receives that record's normal name. Selects nothing.
    int findHeadRecord(const std::string& normalName, const HeadCatalogue& catalogue,
                       std::string* matchedName = nullptr) const;
    // The source that selecting `name` would install (a placeholder's for an unknown head), without
    // selecting it, adding a placeholder or asking the unit.
    HeadSource sourceOfHeadNamed(const std::string& name, const HeadCatalogue& catalogue) const;
    // Stores the placeholder record for an unknown head in the first empty slot (none when full).
    void addPlaceholderHead(const std::string& name);

    // Names (head_names.cpp).
    // Display or short name to short name, in place.
    void normaliseHeadName(std::string& text) const;
    // A copy of `name` in its normal form.
    std::string normalised(const std::string& name) const;
    // Short name to display name, in place (selects heads on the way).
    void expandHeadName(std::string& text);
    // The same from the figures of `catalogue` alone: selects nothing, adds no placeholder and asks
    // the unit nothing (for reading a catalogue, whose names are outside text).
    void expandHeadName(std::string& text, const HeadCatalogue& catalogue) const;
    // "hb.def" lookups: a display prefix to its code, a code to its display prefix.
    bool aliasToDisplay(std::string& name) const;
    bool codeToAlias(std::string& name) const;
    // The name as the user sees it (display form; the 40 probe shown as the 160).
    std::string displayFormOf(const std::string& name);

    // Files (head_files.cpp): "headinfo.kvd" and "hb.def", both in the working directory.
    // Reads "hb.def" then "headinfo.kvd"; missing files leave the tables empty.
    void loadHeadCatalogue();
    void loadHeadAliases();
    // Rewrites "headinfo.kvd" from the catalogue (short names, bi-colour colour letters settled).
    // False when it could not be written; the catalogue in memory stays as it is.
    bool saveHeadCatalogue();
    // The two readers on text already in memory (tests and the loaders).
    void parseHeadAliases(const std::string& text);
    void parseHeadCatalogue(const std::string& text);

    // Lists (head_lists.cpp).
    // The names the list shows, in catalogue order, each once.
    std::vector<std::string> fillHeadList(HeadList list);
    // Display names of the default heads; empty when there is none.
    std::string firstHeadOfFamily() const;
    std::string secondHeadOfFamily() const;
    std::string firstBiColourHead() const;

    // The MCU's head messages (head_messages.cpp): "HI" (1) head identity, "FP" (2) parameters,
    // "DP" (3) calculation parameters, "SS" (4) source, "LH" (5) attached heads. `text` is what
    // follows the two letters.
    void handleHeadMessage(int code, const std::string& text);

    // The lines that describe one catalogue head on paper (head_details.cpp); selects the head.
    HeadDetailLines headDetailLines(const HeadRecord& record);

private:
    struct Shared {
        HeadCatalogue catalogue;
        HeadAliasTable aliases;
        bool biColourOk = true;
        bool biColourProtocols = false;
        bool creating = false;
        McuAccess access;
    };
    Shared own_;     // unused by a Heads over another's
    Shared& shared_; // own_ or another's
    SelectedHead selected_;
    HeadUpdateState update_;
};

} // namespace kelvora
