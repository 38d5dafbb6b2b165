#pragma once
#include <QDialog>

#include "prescription/gui/prescription_dialogs.h"
#include "prescription/head_specific_form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace kelvora::gui {

// Dialog 127, "Head-Specific Parameters": the ten thresholds the MCU keeps for one head model.
class HeadSpecificDialog : public QDialog {
    Q_OBJECT
public:
    HeadSpecificDialog(const std::string& modelCode, McuAccess& mcu, const PrescriptionDialogHooks& hooks,
                       QWidget* parent);
    ~HeadSpecificDialog() override;
    HeadSpecificForm& form() { return form_; }
    // Asks the MCU for the values (after the dialog is built, so the replies find it).
    void start();

private:
    void refresh();
    void showValue(int parameter);
    HeadSpecificForm form_;
    PrescriptionDialogHooks hooks_;
    QLineEdit* edits_[kHeadParameterCount] = {};
    QScrollBar* bars_[kHeadParameterCount] = {};
    QLabel* defaults_[kHeadParameterCount] = {};
    QPushButton* accept_ = nullptr;
    bool writing_ = false;
};

} // namespace kelvora::gui
