// Kelvora Rezedodidedu: the practitioner's program beside the therapy hardware.
#include <QApplication>
#include <QFileDialog>

#include "delivery/delivery_setup.h"
#include "delivery/gui/treatment_panel.h"
#include "delivery/run_control.h"
#include "delivery/treatment_status.h"
#include "mcu/serial_link.h"
#include "patients/backups.h"
#include "patients/gui/comment_dialog.h"
#include "patients/gui/patient_commands.h"
#include "patients/patient_setup.h"
#include "catalogue/default_steps.h"
#include "prescription/gui/prescription_dialogs.h"
#include "prescription/head_files.h"
#include "prescription/head_specific_form.h"
#include "prescription/mcu_access.h"
#include "shell/app_ini.h"
#include "shell/control_states.h"
#include "shell/exit_path.h"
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

namespace {

// The program's objects, created once here and passed to whoever needs them.
struct Program {
    gui::QtPrompter prompter;
    gui::QtUiThread uiThread;
    SerialMcuLink mcu;
    HeadParameterReplies headParameterReplies;
    gui::PrescriptionDialogHooks prescriptionDialogs;
};

// Everything start-up wires together, in the order it happens.
int run(Program& program) {
    SerialMcuLink& mcu = program.mcu;
    setUiThread(&program.uiThread);
    setStartupInProgress(true);
    IniPath();

    // The MCU first: its port is opened and greeted before any window exists.
    addExitStep(ExitStep::ClosePort, [&mcu] { mcu.closePort(); });
    mcu.selectPort();
    connectPrescriptionToMcu(mcu);
    connectHeadParameterReplies(mcu, program.headParameterReplies);
    program.prescriptionDialogs.mcu = &mcuAccess();
    program.prescriptionDialogs.replies = &program.headParameterReplies;
    program.prescriptionDialogs.appendStep = [](Prescription& p) { appendDefaultStep(p); };
    installDelivery(mcu);
    mcu.setLinkLostListener([] { onMcuLinkLost(); });

    gui::MainWindow::Creation creation;
    creation.loadHeads = [](gui::MainWindow&) { loadHeadCatalogue(); };
    creation.treatmentPanel = [](gui::MainWindow& w) {
        gui::buildTreatmentPanel(w);
        greetMcu();
    };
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
    program.prompter.setMainWindow(&window);
    // Until the configuration dialog exists, CONFIG opens the Professional Unit Configuration.
    window.setCommandHandler(kCmdConfig, [&window, &program] {
        gui::runProfessionalUnitConfiguration(&window, program.prescriptionDialogs);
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
    startupQueries().mcuLinkUsable = [&mcu] {
        return mcu.portOpen() && treatmentStatus().state() != McuState::Invalid;
    };
    mcu.setFatalExitRequest([&window] { window.exitProgram(); });

    window.show();
    new gui::LogoWindow(&window, [] {
        logoClosed();
        gui::refreshPatientControls();
    });

    const int code = QApplication::exec();
    setCommentPrompter(nullptr);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Program program;
    setPrompter(&program.prompter);
    int code = 0;
    if (claimSingleInstance()) code = run(program);
    setPrompter(nullptr);
    setUiThread(nullptr);
    return code;
}
