#include "patients/gui/patient_commands.h"

#include <QMessageBox>

#include "patients/gui/factors_dialog.h"
#include "patients/gui/patient_dialog.h"
#include "patients/gui/select_patient_dialog.h"
#include "patients/history_dates.h"
#include "patients/history_file.h"
#include "patients/history_logging.h"
#include "patients/patient_index.h"
#include "patients/treatment_slots.h"
#include "prescription/treatment_records.h"
#include "shell/gui/main_window.h"
#include "shell/gui/modal.h"
#include "shell/gui/text.h"
#include "shell/gui/tutor_hook.h"
#include "shell/main_screen.h"

namespace kelvora::gui {
namespace {

bool patientSelected() {
    return currentPatient().name[0] != '\0';
}

std::vector<std::string> patientLines() {
    if (!patientSelected()) return {"Name:  <none selected>", "Code number:  <none selected>", ""};
    const PatientIndexEntry& p = currentPatient();
    return {"Name:  " + p.nameText(), "Code number:  " + p.codeText(),
            "Date of birth:  " + dateText(p.birthMonth(), p.birthDay(), p.birthYear(), 0)};
}

void selectSlot(MainScreen& screen, int slot) {
    setCurrentSlotIndex(slot);
    activateSlotPrescription(patientSelected() ? currentPatient().codeText() : std::string());
    screen.refresh();
}

void notYetAvailable(MainWindow& w) {
    QMessageBox::information(&w, qstring(1), qstring(900));
}

void onCommand(MainWindow& w, const TutorHook& tutor, const ViewPrescriptionHook& view, int id) {
    MainScreen& screen = w.mainScreen();
    switch (id) {
    case kPatientNew: {
        clearCurrentPatient(true);
        refreshPatientControls(screen);
        screen.refresh();
        PatientDialog d(&w, tutor);
        openModal(d);
        selectSlot(screen, currentSlotIndex());
        break;
    }
    case kPatientEdit: {
        PatientDialog d(&w, tutor);
        openModal(d);
        break;
    }
    case kPatientExisting: {
        SelectPatientDialog d(&w, tutor);
        if (d.usable()) openModal(d);
        break;
    }
    case kPatientClear:
        clearCurrentPatient(true);
        clearAllSlots();
        selectSlot(screen, currentSlotIndex());
        break;
    case kPatientFactors: {
        FactorsDialog d(currentPatient(), patientSelected(), &w, tutor);
        // Durations depend on the factors, so the prescription is selected again.
        if (openModal(d) == QDialog::Accepted) selectSlot(screen, currentSlotIndex());
        break;
    }
    case kPrescribe:
        notYetAvailable(w);
        break;
    case kPrescriptionInfo:
        if (!currentPrescription().tutorLink.empty())
            showTutorPage(tutor, &w, currentPrescription().tutorLink);
        break;
    case kViewPrescription:
        if (!view)
            notYetAvailable(w);
        else if (currentPrescription().defined)
            view(&w, currentPrescription());
        break;
    default:
        break;
    }
    refreshPatientControls(screen);
    screen.refresh();
}

} // namespace

void refreshPatientControls(MainScreen& screen) {
    auto& c = screen.controls;
    const bool selected = patientSelected();
    c.setVisible(kPatientEdit, selected);
    c.setVisible(kPatientHistory, selected);
    // During start-up and while a treatment runs the patient buttons stay as the run rules set them.
    if (screen.startupInProgress() || !c.enabled(kPatientNew)) return;
    c.setEnabled(kPatientExisting, indexAvailable());
    c.setEnabled(kPatientEdit, selected);
    c.setEnabled(kPatientHistory, selected);
    c.setEnabled(kViewPrescription, prescriptionSlots()[currentSlotIndex()].defined);
    c.setEnabled(kPrescriptionInfo, !currentPrescription().tutorLink.empty());
}

MainView patientPanels(MainWindow& window, TutorHook tutor, ViewPrescriptionHook view) {
    MainView v;
    v.patientDetails = patientLines;
    v.prescriptionDetails = [] {
        const auto lines = prescriptionDisplayLines();
        return std::vector<std::string>(lines.begin(), lines.end());
    };
    v.currentSlot = [] { return currentSlotIndex(); };
    v.selectSlot = [&window](int slot) { selectSlot(window.mainScreen(), slot); };
    v.command = [&window, tutor = std::move(tutor), view = std::move(view)](int id) {
        onCommand(window, tutor, view, id);
    };
    return v;
}

} // namespace kelvora::gui
