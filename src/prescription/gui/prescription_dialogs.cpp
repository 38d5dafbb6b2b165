/*
 * Opens each prescription dialog modally as a local object and passes the hooks through. The head
 * dialogs take their Heads from hooks.power, which must be non-null.
 */
#include "prescription/gui/prescription_dialogs.h"

#include <QMessageBox>

#include "prescription/gui/create_prescription_dialog.h"
#include "prescription/gui/head_details_dialog.h"
#include "prescription/gui/unit_configuration_dialog.h"
#include "prescription/power_calculation.h"
#include "shell/gui/modal.h"
#include "shell/gui/text.h"

namespace kelvora::gui {

bool runCreatePrescription(QWidget* parent, Prescription& prescription,
                           const PrescriptionDialogHooks& hooks) {
    CreatePrescriptionDialog dialog(prescription, true, hooks, parent);
    // Returns true only for an Accepted result; closing the dialog any other way returns false.
    return openModal(dialog) == QDialog::Accepted;
}

void runViewPrescription(QWidget* parent, const Prescription& prescription,
                         const PrescriptionDialogHooks& hooks) {
    Prescription copy = prescription; // viewing never changes the caller's prescription
    // false opens the dialog read-only, and it works on the copy.
    CreatePrescriptionDialog dialog(copy, false, hooks, parent);
    openModal(dialog);
}

void runHeadDetails(QWidget* parent, const std::string& headName, const PrescriptionDialogHooks& hooks) {
    // hooks.power is dereferenced here, so it must be set before any head dialog is opened.
    HeadDetailsDialog dialog(hooks.power->heads(), headName, hooks, parent);
    openModal(dialog);
}

void runProfessionalUnitConfiguration(QWidget* parent, const PrescriptionDialogHooks& hooks) {
    UnitConfigurationDialog dialog(hooks.power->heads(), hooks, parent);
    openModal(dialog);
}

} // namespace kelvora::gui
