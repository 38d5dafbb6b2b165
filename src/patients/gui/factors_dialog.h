#pragma once
#include <QDialog>

#include "patients/factors_form.h"
#include "shell/gui/tutor_hook.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace kelvora::gui {

// Dialog 120: the patient's age, complexion and build, and the resulting factor.
class FactorsDialog : public QDialog {
    Q_OBJECT
public:
    FactorsDialog(PatientIndexEntry& entry, bool viewOnly, QWidget* parent, const TutorHook& tutor = {});

private:
    void refresh();
    FactorsForm form_;
    QRadioButton* radios_[9] = {};
    QLabel* deviations_[3] = {};
    QLabel* result_ = nullptr;
    QPushButton* accept_ = nullptr;
};

} // namespace kelvora::gui
