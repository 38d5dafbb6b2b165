#pragma once
#include <QDialog>

#include "shell/gui/tutor_hook.h"

namespace kelvora {
struct CatalogueSession;
}

class QLineEdit;
class QPushButton;

namespace kelvora::gui {

// Dialog 124 "Create New Treatment": names the prescription just made with three category names
// and adds it to the custom file, or keeps it as an unnamed custom treatment.
class NewTreatmentDialog : public QDialog {
    Q_OBJECT
public:
    NewTreatmentDialog(CatalogueSession& catalogue, bool prescriptionEdited, TutorHook tutor,
                       QWidget* parent);

public slots:
    // "Do not add to list" (and Esc).
    void reject() override;

private:
    void onAdd();
    void refresh();

    CatalogueSession& catalogue_;
    bool prescriptionEdited_;
    TutorHook tutor_;
    QLineEdit* boxes_[4] = {}; // A, B, C, tutor
    QPushButton* add_ = nullptr;
};

// The Create Prescription dialog's Accept: opens dialog 124 over the current prescription (the
// Prescribe Treatment dialog's working copy while "Customize..." runs). `prescriptionEdited`:
// the user changed the prescription there. True when the treatment was added to the list of
// `catalogue` (the Prescribe Treatment dialog's).
bool runCreateNewTreatment(QWidget* parent, CatalogueSession& catalogue, bool prescriptionEdited);

} // namespace kelvora::gui
