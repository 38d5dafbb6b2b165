/*
 * Declares the Professional Unit Configuration dialog, which owns a UnitConfigurationForm over the
 * given heads, keeps its own copy of the hooks and lists the head names.
 */
#pragma once
#include <QDialog>

#include "prescription/gui/prescription_dialogs.h"
#include "prescription/unit_configuration_form.h"

class QListWidget;

namespace kelvora::gui {

// Dialog 126, "Professional Unit Configuration".
class UnitConfigurationDialog : public QDialog {
    Q_OBJECT
public:
    UnitConfigurationDialog(Heads& heads, const PrescriptionDialogHooks& hooks, QWidget* parent);
    UnitConfigurationForm& form() { return form_; }

private:
    void editParameters();
    UnitConfigurationForm form_;
    PrescriptionDialogHooks hooks_;
    QListWidget* heads_ = nullptr;
};

} // namespace kelvora::gui
