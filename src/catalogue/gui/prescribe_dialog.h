#pragma once
#include <QDialog>
#include <functional>

#include "catalogue/prescribe_treatment.h"
#include "shell/gui/tutor_hook.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kelvora::gui {

// What the Prescribe Treatment dialog is given at start-up.
struct PrescribeHooks {
    CatalogueSession* catalogue = nullptr; // the lists and lookups the dialog works on; must be set
    PrescribeSetup setup;
    // "Customize...": the Create Prescription dialog on the current prescription (which holds the
    // dialog's working copy while it runs); true when the user accepted there. Empty: not
    // available yet.
    std::function<bool(QWidget* parent)> customize;
    TutorHook tutor; // "Info..." and "&HELP"
};

// Dialog 118 "Prescribe Treatment".
class PrescribeDialog : public QDialog {
    Q_OBJECT
public:
    PrescribeDialog(const PrescribeHooks& hooks, bool pickMode, QWidget* parent);

    PrescribeTreatment& rules() { return rules_; }
    const PrescribeHooks& hooks() const { return hooks_; }
    // Shows the rules' state (after anything that may have changed the lists or controls).
    void render();

    // The Prescribe Treatment dialog that `widget` belongs to, or null.
    static PrescribeDialog* enclosing(QWidget* widget);

public slots:
    void reject() override;

private:
    void onAccept();
    void onCustomize();
    void onEditDelete();
    void onHeadChosen(int index);
    void onProtocols(bool biColour);

    PrescribeHooks hooks_;
    PrescribeTreatment rules_;
    QListWidget* lists_[3] = {};
    QLabel* labels_[3] = {};
    QLabel* customSelected_ = nullptr;
    QComboBox* heads_ = nullptr;
    QLabel* headsLabel_ = nullptr;
    QLabel* protocolsLabel_ = nullptr;
    QRadioButton* biColour_ = nullptr;
    QRadioButton* arrays_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* customize_ = nullptr;
    QPushButton* info_ = nullptr;
    QPushButton* editDelete_ = nullptr;
    QPushButton* createTips_ = nullptr;
};

// Dialog 118 from the main window: 1 when a treatment was accepted into the current prescription.
int runPrescribeTreatment(QWidget* parent, const PrescribeHooks& hooks);

// The download dialog's pick mode: pickDepth comes in as 1 and goes out as 2 (an A group),
// 1 (a B group) or 0 (one treatment); true on Accept, with the current prescription's
// treatmentName (and for depth 0 its steps) holding the choice.
using PickTreatment = std::function<bool(QWidget* parent, int& pickDepth)>;
PickTreatment pickTreatmentEntry(PrescribeHooks hooks);

} // namespace kelvora::gui
