// Kelvora Rezedodidedu: the practitioner's program beside the therapy hardware.
#include <QApplication>
#include <QFileDialog>

#include "delivery/gui/treatment_panel.h"
#include "delivery/run_control.h"
#include "delivery/treatment_status.h"
#include "mcu/mcu_link.h"
#include "patients/backups.h"
#include "patients/gui/comment_dialog.h"
#include "patients/gui/patient_commands.h"
#include "patients/patient_setup.h"
#include "prescription/gui/prescription_dialogs.h"
#include "prescription/head_files.h"
#include "prescription/head_specific_form.h"
#include "prescription/mcu_access.h"
#include "shell/app_ini.h"
#include "shell/control_states.h"
#include "shell/gui/logo_window.h"
#include "shell/gui/main_window.h"
#include "shell/gui/qt_prompter.h"
#include "shell/gui/qt_ui_thread.h"
#include "shell/gui/text.h"
#include "shell/logo_close.h"
#include "shell/main_view.h"
#include "shell/single_instance.h"
#include "shell/startup_state.h"

using namespace kelvora;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    gui::QtPrompter prompter;
    setPrompter(&prompter);

    if (!claimSingleInstance()) return 0;

    gui::QtUiThread uiThread;
    setUiThread(&uiThread);
    setStartupInProgress(true);
    IniPath();

    HeadParameterReplies headParameterReplies;
    gui::PrescriptionDialogHooks prescriptionDialogs;
    prescriptionDialogs.mcu = &mcuAccess();
    prescriptionDialogs.replies = &headParameterReplies;

    gui::MainWindow::Creation creation;
    creation.openMcu = [&headParameterReplies](gui::MainWindow&) {
        SelectMcuPort();
        connectPrescriptionToMcu();
        connectHeadParameterReplies(headParameterReplies);
    };
    creation.loadHeads = [](gui::MainWindow&) { loadHeadCatalogue(); };
    creation.treatmentPanel = [](gui::MainWindow& w) { gui::buildTreatmentPanel(w); };
    creation.buildPanels = [](gui::MainWindow& w) {
        gui::installPatientCommands(w);
        // A patient or slot change may leave a prescription that cannot run.
        auto command = mainView().command;
        mainView().command = [command](int id) {
            command(id);
            refreshTreatmentButtons();
        };
        auto selectSlot = mainView().selectSlot;
        mainView().selectSlot = [selectSlot](int slot) {
            selectSlot(slot);
            refreshTreatmentButtons();
        };
    };
    gui::MainWindow window(creation);
    prompter.setMainWindow(&window);
    // Until the configuration dialog exists, CONFIG opens the Professional Unit Configuration.
    window.setCommandHandler(kCmdConfig, [&window, &prescriptionDialogs] {
        gui::runProfessionalUnitConfiguration(&window, prescriptionDialogs);
    });

    gui::DialogCommentPrompter commentPrompter(&window);
    setCommentPrompter(&commentPrompter);
    setBackupArchiveChooser([&window]() -> std::optional<std::string> {
        const QString file =
            QFileDialog::getSaveFileName(&window, "Save Backup As", QString(), "Zip archives (*.zip)");
        if (file.isEmpty()) return std::nullopt;
        return file.toStdString();
    });
    installPatientRecords();
    startupQueries().mcuLinkUsable = [] {
        return mcuPortOpen() && treatmentStatus().state() != McuState::Invalid;
    };
    setMcuFatalExitRequest([&window] { window.exitProgram(); });

    window.show();
    new gui::LogoWindow(&window, [] {
        logoClosed();
        gui::refreshPatientControls();
    });

    const int code = QApplication::exec();
    setCommentPrompter(nullptr);
    setPrompter(nullptr);
    setUiThread(nullptr);
    return code;
}
