#pragma once
#include <functional>
#include <string>

#include "prescription/treatment_records.h"
#include "shell/gui/tutor_hook.h"

class QWidget;

namespace kelvora {
class PowerCalculation;
class HeadParameterReplies;
} // namespace kelvora

// How the rest of the program opens the prescription editor's dialogs, and what those dialogs
// need of it. The program sets the hooks once; an unset hook leaves its feature out.
namespace kelvora::gui {

struct PrescriptionDialogHooks {
    // The Create Prescription dialog's; must be set. Its heads are the catalogue and MCU of the
    // head dialogs.
    PowerCalculation* power = nullptr;
    HeadParameterReplies* replies = nullptr; // where the head-parameter replies arrive
    // The dialogs' Help buttons; unset: "not available" message.
    TutorHook tutor;
    // "Create New Treatment" after a prescription was accepted; unset: the prescription is kept.
    std::function<void(QWidget* parent)> createNewTreatment;
    // Appends a new step when the number of steps is raised; unset: a copy of the last step.
    std::function<void(Prescription&)> appendStep;
};

// Create Prescription (119) on `prescription`; true when accepted (the prescription is then
// defined and holds the edits; otherwise it is as it was, not defined).
bool runCreatePrescription(QWidget* parent, Prescription& prescription, const PrescriptionDialogHooks& hooks);
// View Prescription (119, read-only).
void runViewPrescription(QWidget* parent, const Prescription& prescription,
                         const PrescriptionDialogHooks& hooks);
// Head Parameters (123) for a head name.
void runHeadDetails(QWidget* parent, const std::string& headName, const PrescriptionDialogHooks& hooks);
// Professional Unit Configuration (126), which opens Head-Specific Parameters (127).
void runProfessionalUnitConfiguration(QWidget* parent, const PrescriptionDialogHooks& hooks);

} // namespace kelvora::gui
