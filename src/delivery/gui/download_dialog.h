#pragma once
#include <QDialog>
#include <functional>

#include "shell/gui/tutor_hook.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kelvora {
class DownloadSession;
class PrescriptionSlots;
} // namespace kelvora

namespace kelvora::gui {

// The Prescribe Treatment dialog in pick mode: `pickDepth` goes in as 1 and comes back as 0 (one
// treatment), 1 (a B group) or 2 (an A group); true on Accept, with the current prescription's
// treatmentName (and, for one treatment, its steps) holding the pick.
using PickTreatment = std::function<bool(QWidget* parent, int& pickDepth)>;

// Dialog 114: builds the list of preset treatments for the Professional Unit and sends it.
// Ends with 1 after Download List, 0 otherwise.
class DownloadDialog : public QDialog {
    Q_OBJECT
public:
    // A pick lands in the prescription of the slot in use in `prescriptions`; `tutor` shows the dialog's
    // help page.
    DownloadDialog(DownloadSession& session, PrescriptionSlots& prescriptions, PickTreatment pick,
                   QWidget* parent, TutorHook tutor = {});

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addTreatment();
    void download();
    void refresh();

    DownloadSession& session_;
    PrescriptionSlots& prescriptions_;
    PickTreatment pick_;
    TutorHook tutor_;
    QListWidget* list_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* steps_ = nullptr;
    QLabel* maxCount_ = nullptr;
    QLabel* maxSteps_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* reject_ = nullptr;
    QPushButton* help_ = nullptr;
};

// The DOWNLOAD command: the dialog, modal, then what closing it means for the main window: the
// picks went through the current prescription, so it is no longer defined, and the patient is
// cleared (command 179). Returns the dialog's result.
int runDownloadDialog(DownloadSession& session, PrescriptionSlots& prescriptions, const PickTreatment& pick,
                      QWidget* parent, const TutorHook& tutor = {});

} // namespace kelvora::gui
