#pragma once
#include <QDialog>
#include <map>

#include "prescription/gui/prescription_dialogs.h"
#include "prescription/prescription_form.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kelvora::gui {

class FieldSpin;

// Dialog 119: "Create Prescription", or "View Prescription" when `creating` is clear.
class CreatePrescriptionDialog : public QDialog {
    Q_OBJECT
public:
    CreatePrescriptionDialog(Prescription& prescription, bool creating, const PrescriptionDialogHooks& hooks,
                             QWidget* parent);
    ~CreatePrescriptionDialog() override;

    PrescriptionForm& form() { return form_; }
    void reject() override;

private:
    void build();
    QWidget* buildHeader();
    QWidget* buildStepFields();
    QWidget* buildModes();
    void addIconRadios(QGroupBox* box, const char* const texts[3], int firstRadio, int firstIcon,
                       QRadioButton* radios[3], const std::function<void(int)>& choose);
    // A step parameter field: typing or spinning marks it edited; focus shows its own spin.
    void wireParameterField(FieldSpin* spin, unsigned bit);
    FieldSpin* addSpin(int editId, int spinId, const std::function<QString(const QString&, bool)>& rule);
    void refresh();
    void layoutMode();
    void fitLargestLayout();
    void showOnlySpin(FieldSpin* spin);
    void hideParameterSpins();
    void applyHeaderFields();
    void calculate();
    void onAccept();

    PrescriptionForm form_;
    PrescriptionDialogHooks hooks_;
    bool writing_ = false;
    std::function<void()> previousOnCalculated_; // the opener's, back when this dialog ends

    std::map<int, FieldSpin*> spins_; // by edit id
    FieldSpin* stepSpin_ = nullptr;
    QComboBox* heads_ = nullptr;
    std::map<int, QLabel*> statics_; // value and label controls by id
    std::map<int, QWidget*> controls_;
    QRadioButton* modes_[3] = {};
    QRadioButton* waveforms_[3] = {};
    QRadioButton* displayModes_[3] = {};
    QGroupBox* waveformGroup_ = nullptr;
    QGroupBox* displayGroup_ = nullptr;
    QCheckBox* pause_ = nullptr;
    QPushButton* calculate_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* reject_ = nullptr;
};

} // namespace kelvora::gui
