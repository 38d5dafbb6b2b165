#pragma once
#include <QDialog>

#include "patients/patient_form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kelvora::gui {

// Dialog 121: a new patient, or the current one edited.
class PatientDialog : public QDialog {
    Q_OBJECT
public:
    explicit PatientDialog(QWidget* parent);

private:
    void correctDate();
    void updateAccept();
    PatientForm form_;
    QLineEdit* name_ = nullptr;
    QLineEdit* code_ = nullptr;
    QComboBox* month_ = nullptr;
    QLineEdit* day_ = nullptr;
    QLineEdit* year_ = nullptr;
    QPushButton* accept_ = nullptr;
};

} // namespace kelvora::gui
