#pragma once
#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue_dialog.h"
#include "catalogue/catalogue_session.h"
#include "prescription/treatment_records.h"

// The rules of the Prescribe Treatment dialog (118): the three category lists and what they
// enable, the protocol family, head substitution, "Customize...", and what Accept and Reject do
// to the current prescription. The Qt dialog only renders `dialog().controls` and the lists.
namespace kelvora {

class Heads;
class McuLink;
class PowerCalculation;

inline constexpr int kCustomize = 1026;
inline constexpr int kPrescribeHelp = 163;
inline constexpr int kHeadToUse = 4031;
inline constexpr int kHeadToUseLabel = 4032;
inline constexpr int kProtocolsLabel = 4105;
inline constexpr int kBiColourProtocols = 4103;
inline constexpr int kArrayProtocols = 4104;

// Tutor pages of the catalogue dialogs.
inline constexpr const char* kPrescribeHelpPage = "kelvora\\treatmnt.tut";
inline constexpr const char* kNewTreatmentHelpPage = "kelvora\\newtreat.tut";
inline constexpr const char* kEditNamesHelpPage = "kelvora\\custedit.tut";

// What the dialog needs from outside the catalogue, wired at start-up.
struct PrescribeSetup {
    PowerCalculation* power = nullptr;     // head substitution recalculates the steps; must be set
    McuLink* mcu = nullptr;                // "LH", whether the port is open
    std::function<bool()> patientSelected; // a patient is selected (the string-31 question)
    std::function<void()> accepted;        // hand the new current prescription to run control
};

// The progress window of a head substitution.
class SubstitutionProgress {
public:
    virtual ~SubstitutionProgress() = default;
    virtual void begin(const std::string& text, int steps) = 0;
    virtual void step(int number) = 0;
    virtual void end() = 0;
};

// Pause at the end of every step, except between the two colours of one bi-colour model.
void applyPauseRule(const Heads& heads, Prescription& prescription);

// The label of the bi-colour protocols button: the first bi-colour head of the catalogue that
// "hb.def" names, as "<display name> (<letters> <digits>)"; empty when there is none.
std::string biColourProtocolsLabel(Heads& heads);

class PrescribeTreatment {
public:
    PrescribeTreatment(CatalogueSession& session, PrescribeSetup setup, bool pickMode);

    CatalogueDialog& dialog() { return dialog_; }
    CatalogueSession& session() { return session_; }
    bool pickMode() const { return pickMode_; }
    int pickDepth() const { return pickDepth_; }

    // Opening: "LH", the protocol family, the saved prescription, list A, the head names.
    void open();
    bool protocolsOffered() const { return protocolsOffered_; }
    bool biColourChecked() const { return biColourChecked_; }
    const std::string& biColourLabel() const { return biColourLabel_; }
    const std::vector<std::string>& headNames() const { return headNames_; }
    // The head combo's selection (-1: none).
    int headIndex() const { return headIndex_; }

    void selectA(int index);
    void selectB(int index);
    void selectC(int index);
    void chooseProtocols(bool biColour);

    // Puts the head of `headNames()[index]` into every step that can take it.
    void substituteHead(int index, SubstitutionProgress* progress);

    // Runs `edit` (the Create Prescription dialog) on a working copy, which is the current
    // prescription while it runs; `edit` answers whether the user accepted.
    void customize(const std::function<bool()>& edit);

    enum class AcceptResult { Ignored, StayOpen, Accepted };
    AcceptResult accept();
    void reject();

    // The lists were changed by another dialog (Create New Treatment, Edit/delete): the texts
    // last selected follow their selections.
    void syncSelections();

private:
    void restoreSaved();
    // An A or B was chosen: what Accept and Info allow until a treatment is chosen.
    void groupChosen();
    void selectHeadOfLoaded();

    CatalogueSession& session_;
    CatalogueDialog& dialog_;
    PrescribeSetup setup_;
    bool pickMode_;
    int pickDepth_ = 0;
    bool protocolsOffered_ = false;
    bool biColourChecked_ = false;
    std::string biColourLabel_;
    bool haveSaved_ = false;
    Prescription saved_;
    Prescription working_;
    std::string selectedA_, selectedB_, selectedC_;
    bool headChanged_ = false;
    std::string loadedTreatmentHead_;
    std::vector<std::string> headNames_;
    int headIndex_ = -1;
};

} // namespace kelvora
