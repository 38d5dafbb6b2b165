#pragma once
#include <QDialog>

#include "patients/select_patient.h"
#include "shell/gui/tutor_hook.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kelvora::gui {

// Dialog 122: choose a patient by name or by code; delete one.
class SelectPatientDialog : public QDialog {
    Q_OBJECT
public:
    SelectPatientDialog(PatientSession& session, QWidget* parent, const TutorHook& tutor = {});
    // False when the patient index could not be read (the dialog is not shown then).
    bool usable() const { return usable_; }

private:
    void refill();
    void updateActions();
    SelectPatient model_;
    bool usable_ = true;
    QLabel* prompt_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* delete_ = nullptr;
};

} // namespace kelvora::gui
