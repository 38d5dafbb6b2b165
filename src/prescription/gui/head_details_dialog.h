#pragma once
#include <QDialog>
#include <map>

#include "prescription/gui/prescription_dialogs.h"
#include "prescription/head_details_form.h"

class QLabel;
class QSpinBox;

namespace kelvora::gui {

// Dialog 123, "Head Parameters": the figures of one head and of its sources.
class HeadDetailsDialog : public QDialog {
    Q_OBJECT
public:
    HeadDetailsDialog(Heads& heads, const std::string& headName, const PrescriptionDialogHooks& hooks,
                      QWidget* parent);
    HeadDetailsForm& form() { return form_; }

private:
    void refresh();
    HeadDetailsForm form_;
    std::map<int, QLabel*> fields_;
    QSpinBox* source_ = nullptr;
};

} // namespace kelvora::gui
