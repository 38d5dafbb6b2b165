#pragma once
#include <QDialog>

#include "catalogue/custom_treatments.h"
#include "shell/gui/tutor_hook.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvora::gui {

// Dialog 132 "Edit/delete Custom Treatment Names": renames or deletes the deepest category
// selected in the Prescribe Treatment dialog, and changes a treatment's tutor link.
class EditNamesDialog : public QDialog {
    Q_OBJECT
public:
    EditNamesDialog(CatalogueSession& catalogue, TutorHook tutor, QWidget* parent);

private:
    void apply(int deleteLevel);

    EditCustomNames rules_;
    TutorHook tutor_;
    QLineEdit* boxes_[3] = {};
    QLineEdit* tutorBox_ = nullptr;
};

} // namespace kelvora::gui
