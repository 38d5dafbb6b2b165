/*
 * Builds the main window's patient and prescription panels over a PatientSession and runs the
 * patient button commands. The callbacks returned by patientPanels read the session again each
 * time they are called. onCommand dispatches a command id to a dialog or a session change, then
 * always reapplies refreshPatientControls and redraws. selectSlot is the shared step: it makes a
 * slot current, activates its prescription for the selected patient's code (an empty code when
 * none is selected) and refreshes the screen.
 */
#include "patients/gui/patient_commands.h"

#include <QMessageBox>

#include "patients/gui/factors_dialog.h"
#include "patients/gui/patient_dialog.h"
#include "patients/gui/select_patient_dialog.h"
#include "patients/history_dates.h"
#include "patients/history_logging.h"
#include "patients/patient_session.h"
#include "prescription/treatment_records.h"
#include "shell/gui/main_window.h"
#include "shell/gui/modal.h"
#include "shell/gui/text.h"
#include "shell/gui/tutor_hook.h"
#include "shell/main_screen.h"

namespace kelvora::gui {
namespace {

// A patient counts as selected when its name's first character is not NUL, so an empty name means
// no patient.
bool patientSelected(const PatientSession& session) {
    return session.currentPatient().name[0] != '\0';
}

std::vector<std::string> patientLines(const PatientSession& session) {
    // With no patient the panel still gets three lines, the third one empty.
    if (!patientSelected(session)) return {"Name:  <none selected>", "Code number:  <none selected>", ""};
    const PatientIndexEntry& p = session.currentPatient();
    // Flags 0 give the full month name and the whole year. The birth month is 0-based, so month 0
    // prints as "January".
    return {"Name:  " + p.nameText(), "Code number:  " + p.codeText(),
            "Date of birth:  " + dateText(p.birthMonth(), p.birthDay(), p.birthYear(), 0)};
}

void selectSlot(MainScreen& screen, PatientSession& session, int slot) {
    session.prescriptions().setCurrentSlotIndex(slot);
    activateSlotPrescription(session,
                             patientSelected(session) ? session.currentPatient().codeText() : std::string());
    screen.refresh();
}

void notYetAvailable(MainWindow& w) {
    QMessageBox::information(&w, qstring(1), qstring(900));
}

void onCommand(MainWindow& w, PatientSession& session, const TutorHook& tutor,
               const ViewPrescriptionHook& view, int id) {
    MainScreen& screen = w.mainScreen();
    switch (id) {
    case kPatientNew: {
        // The current patient is cleared before the dialog is built, so the dialog starts with no
        // current patient.
        session.clearCurrentPatient(true);
        refreshPatientControls(screen, session);
        screen.refresh();
        PatientDialog d(session, &w, tutor);
        openModal(d);
        // Whether the dialog was accepted or not, the current slot is selected again so its
        // prescription follows whichever patient is now current.
        selectSlot(screen, session, session.prescriptions().currentSlotIndex());
        break;
    }
    case kPatientEdit: {
        PatientDialog d(session, &w, tutor);
        openModal(d);
        break;
    }
    case kPatientExisting: {
        SelectPatientDialog d(session, &w, tutor);
        // When the model could not be filled, no dialog opens and the command only refreshes the
        // controls below.
        if (d.usable()) openModal(d);
        break;
    }
    case kPatientClear:
        session.clearCurrentPatient(true);
        // Clearing also empties every slot. Reselecting the current index then shows the empty
        // slot for no patient.
        session.prescriptions().clearAllSlots();
        selectSlot(screen, session, session.prescriptions().currentSlotIndex());
        break;
    case kPatientFactors: {
        FactorsDialog d(session.currentPatient(), patientSelected(session), &w, tutor);
        // Durations depend on the factors, so the prescription is selected again.
        if (openModal(d) == QDialog::Accepted)
            selectSlot(screen, session, session.prescriptions().currentSlotIndex());
        break;
    }
    case kPrescribe:
        notYetAvailable(w);
        break;
    case kPrescriptionInfo:
        // Only a prescription with a tutor link has an Info page; with none, the command does
        // nothing.
        if (!session.prescriptions().currentPrescription().tutorLink.empty())
            showTutorPage(tutor, &w, session.prescriptions().currentPrescription().tutorLink);
        break;
    case kViewPrescription:
        // Without a view hook the user is told the command is not available. With a hook, an
        // undefined prescription is silently ignored.
        if (!view)
            notYetAvailable(w);
        else if (session.prescriptions().currentPrescription().defined)
            view(&w, session.prescriptions().currentPrescription());
        break;
    default:
        break;
    }
    // Runs after every command, including ids the switch does not handle.
    refreshPatientControls(screen, session);
    screen.refresh();
}

} // namespace

void refreshPatientControls(MainScreen& screen, PatientSession& session) {
    auto& c = screen.controls;
    const bool selected = patientSelected(session);
    // Visibility follows the selection even during start-up or a running treatment; only the
    // enabled states below are skipped then.
    c.setVisible(kPatientEdit, selected);
    c.setVisible(kPatientHistory, selected);
    // During start-up and while a treatment runs the patient buttons stay as the run rules set them.
    if (screen.startupInProgress() || !c.enabled(kPatientNew)) return;
    c.setEnabled(kPatientExisting, session.indexAvailable());
    c.setEnabled(kPatientEdit, selected);
    c.setEnabled(kPatientHistory, selected);
    const Prescription& current = session.prescriptions().currentPrescription();
    c.setEnabled(kViewPrescription, current.defined);
    c.setEnabled(kPrescriptionInfo, !current.tutorLink.empty());
}

MainView patientPanels(MainWindow& window, PatientSession& session, TutorHook tutor,
                       ViewPrescriptionHook view) {
    MainView v;
    // Both `window` and `session` are captured by reference and must outlive the returned
    // MainView.
    v.patientDetails = [&session] { return patientLines(session); };
    v.prescriptionDetails = [&session] {
        // The display lines are copied into a vector of strings, whatever range type
        // prescriptionDisplayLines returns.
        const auto lines = prescriptionDisplayLines(session);
        return std::vector<std::string>(lines.begin(), lines.end());
    };
    v.currentSlot = [&session] { return session.prescriptions().currentSlotIndex(); };
    v.selectSlot = [&window, &session](int slot) { selectSlot(window.mainScreen(), session, slot); };
    // `tutor` and `view` are moved into the command closure, which then owns them for every later
    // command.
    v.command = [&window, &session, tutor = std::move(tutor), view = std::move(view)](int id) {
        onCommand(window, session, tutor, view, id);
    };
    return v;
}

} // namespace kelvora::gui
