/*
 * Declares the patient dialog. It owns its PatientForm and tutor hook, while the widget pointers
 * are children that the constructor creates with the dialog as their Qt parent.
 */
#pragma once
#include <QDialog>
#include <utility>

#include "patients/patient_form.h"
#include "shell/gui/tutor_hook.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kelvora::gui {

// Dialog 121: a new patient, or the current one edited.
class PatientDialog : public QDialog {
    Q_OBJECT
public:
    PatientDialog(PatientSession& session, QWidget* parent, TutorHook tutor = {});

private:
    void correctDate();
    void updateAccept();
    // Built from the session in the initialiser list; it supplies the fields' starting values and
    // the editing flag.
    PatientForm form_;
    TutorHook tutor_;
    QLineEdit* name_ = nullptr;
    QLineEdit* code_ = nullptr;
    QComboBox* month_ = nullptr;
    QLineEdit* day_ = nullptr;
    QLineEdit* year_ = nullptr;
    QPushButton* accept_ = nullptr;
};

} // namespace kelvora::gui
