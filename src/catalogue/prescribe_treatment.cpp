/*
 * Keeps the rules of the Prescribe Treatment dialog apart from its widgets: PrescribeTreatment
 * works on the session's dialog state, with its three category lists and control states, and on
 * the session's current prescription, which the widgets only display. The other calls rely on what
 * open sets up: the head names, the protocol choice and a copy of a defined current prescription
 * in saved_. Each category choice and chooseProtocols copy saved_ back, reject restores it and
 * accept drops it. selectC loads a catalogue treatment, substituteHead and customize change it in
 * place, and accept names it and runs the pause rule and the MCU and patient checks.
 */
#include "catalogue/prescribe_treatment.h"

#include <cstdio>

#include "catalogue/catalogue_lookup.h"
#include "catalogue/custom_file.h"
#include "mcu/mcu_link.h"
#include "platform/prompter.h"
#include "prescription/bicolour_rule.h"
#include "prescription/head_names.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "prescription/power_calculation.h"
#include "shell/app_ini.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

// String table ids passed to LoadString.
constexpr int kLaserDiodeOnly = 26;
constexpr int kCancelCurrent = 31;
constexpr int kCustomTreatment = 232;
constexpr int kSeparator = 233;

// The red and infrared member of one bi-colour model: names equal but for the colour letter.
bool coloursOfOneModel(const Heads& heads, const std::string& a, const std::string& b) {
    const std::string x = heads.normalised(a), y = heads.normalised(b);
    return isBiColourName(x) && isBiColourName(y) && x.size() == y.size() && !x.empty() &&
           x.compare(0, x.size() - 1, y, 0, y.size() - 1) == 0;
}

// A selected head without a source counts as neither a laser diode nor an LED.
bool sourceIsLaserDiode(const Heads& heads) {
    const auto& source = heads.selectedHead().source;
    return source && source->type == kSourceLaserDiode;
}

bool sourceIsLed(const Heads& heads) {
    const auto& source = heads.selectedHead().source;
    return source && source->type == kSourceLed;
}

} // namespace

// Sets autoPause to 1 on the last step and on every step not followed by the other colour of the
// same model; a step followed by its partner keeps the value it had. For three steps where the
// first two are the colours of one model, the first is unchanged and the second and third get 1.
void applyPauseRule(const Heads& heads, Prescription& p) {
    for (std::size_t i = 0; i < p.steps.size(); ++i) {
        const bool last = i + 1 == p.steps.size();
        if (last || !coloursOfOneModel(heads, p.steps[i].headName, p.steps[i + 1].headName))
            p.steps[i].autoPause = 1;
    }
}

// Takes the first head catalogue slot whose fourth character is B and whose model code has an
// alias. The label is the code's expanded display name, with tabs turned into spaces, followed by
// the code split before its first digit: a code XY12 gives the display name and then (XY 12).
// Returns empty when no slot qualifies.
std::string biColourProtocolsLabel(Heads& heads) {
    const HeadCatalogue& catalogue = heads.headCatalogue();
    const int n = catalogue.count();
    for (int i = 0; i < n; ++i) {
        const std::string& name = catalogue.slots[static_cast<std::size_t>(i)].name;
        if (name.size() < 4 || name[3] != 'B') continue;
        const std::string code = modelCode(name);
        std::string alias = code;
        if (!heads.codeToAlias(alias)) continue;
        std::string display = code;
        heads.expandHeadName(display);
        for (char& c : display)
            if (c == '\t') c = ' ';
        const std::size_t digit = code.find_first_of("0123456789");
        const std::size_t cut = digit == std::string::npos ? code.size() : digit;
        return display + " (" + code.substr(0, cut) + " " + code.substr(cut) + ")";
    }
    return {};
}

// pickDepth starts at 1 in pick mode and 0 otherwise; dialog_ refers to the session's dialog
// state, so the widgets see every change made here.
PrescribeTreatment::PrescribeTreatment(CatalogueSession& session, PrescribeSetup setup, bool pickMode)
    : session_(session), dialog_(session.dialog), setup_(std::move(setup)), pickMode_(pickMode),
      pickDepth_(pickMode ? 1 : 0) {}

// Fills the head names and reads whether protocols are offered from the ini setting; when they
// are, bi-colour starts checked. A defined current prescription is copied into saved_. The dialog
// state is reset before its control states are set and list A is filled.
void PrescribeTreatment::open() {
    headNames_ = session_.heads.fillHeadList(HeadList::HeadType);
    if (setup_.mcu) setup_.mcu->writeRead("LH");
    protocolsOffered_ = readIni(ini::BiColourEnabled) != 0;
    biColourChecked_ = protocolsOffered_;
    biColourLabel_ = protocolsOffered_ ? biColourProtocolsLabel(session_.heads) : std::string();
    session_.heads.setUseBiColourDatabase(biColourChecked_);

    const Prescription& current = session_.prescription();
    haveSaved_ = current.defined != 0;
    if (haveSaved_) copyPrescription(saved_, current);

    dialog_.reset();
    ControlStates& c = dialog_.controls;
    for (int id : {kProtocolsLabel, kBiColourProtocols, kArrayProtocols}) c.setVisible(id, protocolsOffered_);
    c.setEnabled(kCustomize, !pickMode_);
    checkCustomFileAccess();
    fillCategoryAList(session_);
    headNames_ = session_.heads.fillHeadList(HeadList::HeadType);
    if (pickMode_ && setup_.mcu) setup_.mcu->writeRead("LH");
}

// Without a saved copy the current prescription is left with its steps freed.
void PrescribeTreatment::restoreSaved() {
    Prescription& current = session_.prescription();
    freeSteps(current);
    if (haveSaved_) copyPrescription(current, saved_);
}

// Shared by choices in list A and list B: a group alone is not a treatment, so outside pick mode
// the prescription becomes undefined and Accept is off. In both modes the tutor link is cleared
// and Info is disabled.
void PrescribeTreatment::groupChosen() {
    ControlStates& c = dialog_.controls;
    Prescription& current = session_.prescription();
    // A pick may take the whole group; a prescription needs a treatment.
    if (pickMode_) {
        c.setEnabled(kCatalogueAccept, true);
    } else {
        current.defined = 0;
        c.setEnabled(kCatalogueAccept, false);
    }
    current.tutorLink.clear();
    c.setEnabled(kCatalogueInfo, false);
}

// Out-of-range indexes are ignored. A new A choice disables list C, enables and fills list B, and
// puts back the saved prescription, so a treatment loaded earlier does not stay current.
void PrescribeTreatment::selectA(int index) {
    if (index < 0 || index >= static_cast<int>(dialog_.listA.items.size())) return;
    dialog_.listA.selected = index;
    selectedA_ = dialog_.listA.selectedText();
    ControlStates& c = dialog_.controls;
    groupChosen();
    c.setVisible(kCustomSelected, false);
    for (int id : {kLabelC, kListC}) c.setEnabled(id, false);
    for (int id : {kLabelB, kListB}) c.setEnabled(id, true);
    fillCategoryBList(session_, selectedA_);
    restoreSaved();
}

// Same pattern one level down: list C is enabled and filled for the chosen A and B.
void PrescribeTreatment::selectB(int index) {
    if (index < 0 || index >= static_cast<int>(dialog_.listB.items.size())) return;
    dialog_.listB.selected = index;
    selectedB_ = dialog_.listB.selectedText();
    groupChosen();
    for (int id : {kLabelC, kListC}) dialog_.controls.setEnabled(id, true);
    fillCategoryCList(session_, selectedA_, selectedB_);
    restoreSaved();
}

// Loads the chosen treatment into the current prescription; defined and Accept follow whether
// loading succeeded. headChanged_ is reset because a fresh load brings its own head, which is kept
// in loadedTreatmentHead_ (empty when there are no steps) for substituteHead to compare against.
void PrescribeTreatment::selectC(int index) {
    if (index < 0 || index >= static_cast<int>(dialog_.listC.items.size())) return;
    headChanged_ = false;
    dialog_.listC.selected = index;
    selectedC_ = dialog_.listC.selectedText();
    Prescription& current = session_.prescription();
    const bool loaded = loadTreatment(session_.file, selectedA_, selectedB_, selectedC_, &dialog_, current);
    current.defined = loaded ? 1 : 0;
    dialog_.controls.setEnabled(kCatalogueAccept, loaded);
    if (loaded) selectHeadOfLoaded();
    loadedTreatmentHead_ = current.steps.empty() ? std::string() : current.steps.front().headName;
    if (!pickMode_) dialog_.controls.setEnabled(kCustomize, loaded);
}

// Runs only after a successful load. Finds the combo row for the first step's head by exact
// display name or by normalised name; headIndex stays -1 when none matches.
void PrescribeTreatment::selectHeadOfLoaded() {
    std::string display = session_.prescription().steps.front().headName;
    session_.heads.expandHeadName(display);
    replaceQxR160(display);
    // The 40 probe is listed under its 160 display name.
    if (display == kQxR40Display) display = kQxR160Display;
    headIndex_ = -1;
    for (std::size_t i = 0; i < headNames_.size(); ++i) {
        if (headNames_[i] == display ||
            session_.heads.normalised(headNames_[i]) == session_.heads.normalised(display)) {
            headIndex_ = static_cast<int>(i);
            break;
        }
    }
}

// Switching databases empties lists B and C and refills A, so every earlier choice and the Accept
// and Info states are reset; Customize stays off in pick mode.
void PrescribeTreatment::chooseProtocols(bool biColour) {
    biColourChecked_ = biColour;
    session_.heads.setUseBiColourDatabase(biColour);
    checkCustomFileAccess();
    dialog_.listC.clear();
    dialog_.listB.clear();
    ControlStates& c = dialog_.controls;
    c.setEnabled(kCatalogueAccept, false);
    c.setEnabled(kCatalogueInfo, false);
    c.setEnabled(kCustomize, !pickMode_);
    fillCategoryAList(session_);
    restoreSaved();
}

// Out-of-range indexes are ignored. Selecting the chosen head first tells whether it is a laser
// diode; then each step's own head is selected to fill that step's maximum power and spot area. A
// step whose head is not an LED cannot move to a head that is not a laser diode: it gets a warning
// and keeps its head.
void PrescribeTreatment::substituteHead(int index, SubstitutionProgress* progress) {
    if (index < 0 || index >= static_cast<int>(headNames_.size())) return;
    headIndex_ = index;
    const std::string chosen = headNames_[static_cast<std::size_t>(index)];
    std::string selected = chosen;
    session_.heads.selectHead(selected);
    const bool chosenIsLaserDiode = sourceIsLaserDiode(session_.heads);
    Prescription& current = session_.prescription();
    const bool showProgress = progress && setup_.mcu && setup_.mcu->portOpen();
    if (showProgress) progress->begin("Re-calculating treatment to use " + chosen, current.stepCount);
    for (std::size_t i = 0; i < current.steps.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        if (showProgress) progress->step(number);
        TreatmentStep& step = current.steps[i];
        std::string old = step.headName;
        session_.heads.selectHead(old, &step.headMaxPower, &step.spotArea);
        // A head without a known source is no LED head either.
        if (!sourceIsLed(session_.heads) && !chosenIsLaserDiode) {
            char text[128];
            std::snprintf(text, sizeof text, LoadString(kLaserDiodeOnly).c_str(), number);
            Message m;
            m.text = text;
            m.caption = "Warning";
            m.icon = MessageIcon::Warning;
            m.ownedByMainWindow = false;
            prompter().show(m);
            continue;
        }
        // Densities are redone only with a non-zero spot area: average power 500 and spot area 25
        // give power density 2000, and 60 seconds then give energy density 12000. The wider types
        // keep the products from overflowing.
        if (step.spotArea > 0) {
            step.powerDensity =
                static_cast<std::uint16_t>(std::uint32_t{step.averagePower} * 100 / step.spotArea);
            step.energyDensity =
                static_cast<std::int32_t>(std::int64_t{step.durationSeconds} * step.powerDensity / 10);
        }
        step.headName = chosen;
        setup_.power->calculateStepPower(current, i);
    }
    if (showProgress) progress->end();
    // headChanged_ is only set here, never cleared, so going back to the loaded head keeps the (C)
    // prefix until selectC runs again.
    if (session_.heads.normalised(chosen) != session_.heads.normalised(loadedTreatmentHead_))
        headChanged_ = true;
}

// The edit runs on the working copy swapped into the current prescription, so the hook sees it as
// current, and it is swapped back afterwards. A zero recommended or step count becomes 1, and an
// undefined copy has its steps freed and its step count set to 1.
void PrescribeTreatment::customize(const std::function<bool()>& edit) {
    Prescription& current = session_.prescription();
    if (current.defined) copyPrescription(working_, current);
    if (working_.recommendedCount == 0) working_.recommendedCount = 1;
    if (working_.stepCount == 0) working_.stepCount = 1;
    if (!working_.defined) {
        freeSteps(working_);
        working_.stepCount = 1;
    }
    session_.newSteps.startNewSeries();
    std::swap(current, working_);
    const bool accepted = edit ? edit() : false;
    std::swap(current, working_);
    syncSelections();
    // On reject, or when the edit left the copy undefined, the working copy is reset from the
    // current prescription and, with a choice in all three lists, reloaded from the catalogue, and
    // Accept follows that load. Otherwise the edited copy replaces the current prescription.
    if (!accepted || !working_.defined) {
        freeSteps(working_);
        copyPrescription(working_, current);
        if (dialog_.listA.hasSelection() && dialog_.listB.hasSelection() && dialog_.listC.hasSelection()) {
            const bool loaded =
                loadTreatment(session_.file, selectedA_, selectedB_, selectedC_, &dialog_, working_);
            dialog_.controls.setEnabled(kCatalogueAccept, loaded);
        }
        return;
    }
    freeSteps(current);
    copyPrescription(current, working_);
}

// The name joins the chosen categories with the string-table separator, with (C) in front of A
// after a head change: A, B and C give A, separator, B, separator, C and pickDepth 0. In pick mode
// the name stops at A (depth 2) or at B (depth 1) when the next list has no choice. With no A
// choice the name is the custom treatment text. The name is cut to kTreatmentNameMax.
PrescribeTreatment::AcceptResult PrescribeTreatment::accept() {
    session_.heads.setUseBiColourDatabase(biColourChecked_);
    Prescription& current = session_.prescription();
    if (!current.defined && !pickMode_) return AcceptResult::Ignored;

    const std::string separator = LoadString(kSeparator);
    std::string name;
    if (!dialog_.listA.hasSelection()) {
        name = LoadString(kCustomTreatment);
        if (!pickMode_) current.defined = 1;
    } else {
        name = (headChanged_ ? "(C) " : "") + selectedA_;
        if (pickMode_ && !dialog_.listB.hasSelection()) {
            pickDepth_ = 2;
        } else {
            name += separator + selectedB_;
            if (pickMode_ && !dialog_.listC.hasSelection()) {
                pickDepth_ = 1;
            } else {
                name += separator + selectedC_;
                pickDepth_ = 0;
                current.defined = 1;
            }
        }
    }
    current.treatmentName = name.substr(0, kTreatmentNameMax);

    applyPauseRule(session_.heads, current);

    // An MCU that refuses the head leaves the prescription undefined and the dialog open.
    if (current.defined && mcuRefusesBiColour(session_.heads, current)) {
        current.defined = 0;
        Message m;
        m.text = "Your MCU does not support head chosen for your prescription. Please contact Varnholt "
                 "for MCU upgrade or select another prescription.";
        m.caption = "Incompatible MCU";
        m.icon = MessageIcon::Error;
        m.ownedByMainWindow = false;
        prompter().show(m);
        return AcceptResult::StayOpen;
    }

    // Picking for a download list leaves the patient's treatment as it is, so there is nothing
    // to warn about.
    if (!pickMode_ && haveSaved_ && setup_.patientSelected && setup_.patientSelected()) {
        Message m;
        m.text = LoadString(kCancelCurrent);
        m.caption = "Warning";
        m.icon = MessageIcon::Warning;
        m.buttons = MessageButtons::OkCancel;
        m.ownedByMainWindow = false;
        // Cancel keeps the dialog open with the prescription as built.
        if (prompter().show(m) != MessageAnswer::Ok) return AcceptResult::StayOpen;
    }

    // Accepting keeps the current prescription and drops only the saved copy; the accepted
    // callback runs only outside pick mode.
    freeSteps(saved_);
    if (!pickMode_ && setup_.accepted) setup_.accepted();
    return AcceptResult::Accepted;
}

// Only lists with a choice update their text; the others keep the last text remembered.
void PrescribeTreatment::syncSelections() {
    if (dialog_.listA.hasSelection()) selectedA_ = dialog_.listA.selectedText();
    if (dialog_.listB.hasSelection()) selectedB_ = dialog_.listB.selectedText();
    if (dialog_.listC.hasSelection()) selectedC_ = dialog_.listC.selectedText();
}

// Puts back the prescription saved at open, or marks the current one undefined when there was
// none.
void PrescribeTreatment::reject() {
    Prescription& current = session_.prescription();
    if (haveSaved_) {
        freeSteps(current);
        copyPrescription(current, saved_);
    } else {
        current.defined = 0;
    }
    freeSteps(saved_);
}

} // namespace kelvora
