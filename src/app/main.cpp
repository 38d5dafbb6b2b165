// Kelvora Rezedodidedu: the practitioner's program beside the therapy hardware.

// Before Qt, whose "slots" keyword would take the head table's member name.
#include "prescription/heads.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include <cstdlib>
#include <cstring>

#include "app/configuration_wiring.h"
#include "app/patient_wiring.h"
#include "app/practice_folder.h"
#include "app/prescribe_command.h"
#include "app/treatment_run_wiring.h"
#include "catalogue/catalogue_session.h"
#include "catalogue/gui/new_treatment_dialog.h"
#include "delivery/download_session.h"
#include "delivery/gui/download_dialog.h"
#include "delivery/gui/treatment_panel.h"
#include "delivery/mcu_wait_status.h"
#include "delivery/treatment_run.h"
#include "mcu/serial_link.h"
#include "patients/backups.h"
#include "patients/gui/comment_dialog.h"
#include "patients/gui/history_dialog.h"
#include "patients/gui/history_printing.h"
#include "patients/patient_index.h"
#include "patients/patient_session.h"
#include "platform/paths.h"
#include "platform/temporary_files.h"
#include "prescription/gui/prescription_dialogs.h"
#include "prescription/head_specific_form.h"
#include "prescription/mcu_access.h"
#include "prescription/power_calculation.h"
#include "prescription/treatment_records.h"
#include "shell/app_ini.h"
#include "shell/control_states.h"
#include "shell/error_log.h"
#include "shell/exit_path.h"
#include "shell/gui/logo_window.h"
#include "shell/gui/main_window.h"
#include "shell/gui/modal.h"
#include "shell/gui/qt_prompter.h"
#include "shell/gui/qt_ui_thread.h"
#include "shell/gui/text.h"
#include "shell/gui/user_folders.h"
#include "shell/main_screen.h"
#include "shell/single_instance.h"
#include "shell/string_table.h"
#include "support/gui/qt_print_system.h"
#include "support/gui/tutor_viewer.h"
#include "support/printer_selection.h"
#include "support/tutor_pages.h"

using namespace kelvora;

namespace {

// The program's objects, created once here and passed to whoever needs them.
struct Program {
    gui::QtPrompter prompter;
    ExitPath exitPath;
    gui::QtUiThread uiThread;
    // The head catalogue, the head selected and the MCU the head code asks (given the link once
    // the port is chosen).
    Heads heads;
    // The Prescribe Treatment dialog's lists and place in the catalogue, and the new steps of the
    // Create Prescription dialog.
    CatalogueSession catalogue{heads};
    // The Create Prescription dialog's step and the MCU's calculation replies for it (before the
    // link, which hands it replies until it goes).
    PowerCalculation power{heads};
    SerialMcuLink mcu;
    // The open patient: index, current entry, held history and prescription slots.
    PatientSession patients{heads};
    PatientRunHost runHost{patients};
    // The main window's controls and panels as the subsystems set them.
    MainScreen screen;
    // Its report handlers are on the link before the port opens: reports met while it opens are
    // posted to the UI thread and handled after start-up's wiring.
    TreatmentRun treatment{mcu, heads, runHost, screen, patients.prescriptions()};
    McuWaitStatus mcuWait{treatment.status()};
    gui::QtPrintSystem printSystem;
    PrinterSelection printers{printSystem};
    HeadParameterReplies headParameterReplies;
    gui::PrescriptionDialogHooks prescriptionDialogs;
    gui::TutorViewer tutorViewer;
    // The history view's viewer, help and printing, wired as those parts arrive.
    gui::HistoryViewHooks history;
};

// Temporaries that a killed or crashed earlier run left beside the files it was replacing: the
// working folder (catalogues, head files, the download list), the history folder and the
// settings file's folder. Each removal is logged.
void removeLeftovers() {
    const std::string folders[] = {".", nativePath(historyFolder()), folderOf(IniPath())};
    for (const std::string& folder : folders) {
        for (const std::string& name : removeLeftoverTemporaries(folder))
            ErrorLog(0, "Temporary files",
                     "Removed the leftover " + (folder == "." ? name : folder + "/" + name));
    }
}

// Everything start-up wires together, in the order it happens.
int run(Program& program) {
    SerialMcuLink& mcu = program.mcu;
    TreatmentRun& treatment = program.treatment;
    PrescriptionSlots& prescriptions = program.patients.prescriptions();
    program.catalogue.prescriptions = &prescriptions;
    setUiThread(&program.uiThread);
    program.screen.setStartupInProgress(true);
    IniPath();
    removeLeftovers();

    // While a command waits for a slow unit the window paints (taking no input, starting no
    // posted work) and the status line says what is awaited.
    program.mcuWait.setPaint([&program] {
        program.uiThread.hold();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        program.uiThread.release();
    });
    mcu.setWaitListener(
        [&program](const std::string& command, bool waiting) { program.mcuWait.onWait(command, waiting); });

    // The MCU first: its port is opened and greeted before any window exists.
    program.exitPath.add(ExitStep::ClosePort, [&mcu] { mcu.closePort(); });
    mcu.selectPort();
    connectPrescriptionToMcu(mcu, program.heads, program.power);
    connectHeadParameterReplies(mcu, program.headParameterReplies);
    program.prescriptionDialogs.power = &program.power;
    program.prescriptionDialogs.replies = &program.headParameterReplies;
    program.prescriptionDialogs.appendStep = [&program](Prescription& p) {
        program.catalogue.newSteps.append(p);
    };
    connectTreatmentRun(treatment, program.exitPath, program.patients);
    mcu.setLinkLostListener([&treatment] { treatment.onMcuLinkLost(); });
    const gui::TutorHook tutor = program.tutorViewer.hook();
    program.prescriptionDialogs.tutor = tutor;
    program.prescriptionDialogs.createNewTreatment = [&program](QWidget* parent) {
        gui::runCreateNewTreatment(parent, program.catalogue, true);
    };
    gui::PrescribeHooks prescribeHooks =
        makePrescribeHooks(program.catalogue, program.power, mcu, treatment, program.patients, tutor);
    prescribeHooks.customize = [&program, &prescriptions](QWidget* parent) {
        return gui::runCreatePrescription(parent, prescriptions.currentPrescription(),
                                          program.prescriptionDialogs);
    };

    PrinterSelection& printers = program.printers;

    gui::MainWindow::Creation creation;
    creation.exitPath = &program.exitPath;
    creation.screen = &program.screen;
    creation.loadHeads = [&program](gui::MainWindow&) { program.heads.loadHeadCatalogue(); };
    creation.treatmentPanel = [&treatment](gui::MainWindow& w) {
        gui::buildTreatmentPanel(w, treatment);
        treatment.greetMcu();
    };
    creation.loadPrinter = [&printers, &program](gui::MainWindow&) {
        printers.loadPrinterSelection();
        program.exitPath.add(ExitStep::SavePrinter, [&printers] { printers.savePrinterSelection(); });
    };
    gui::HistoryViewHooks& historyHooks = program.history;
    historyHooks.help = tutor;
    historyHooks.viewPrescription = [&program](QWidget* parent, const Prescription& prescription) {
        gui::runViewPrescription(parent, prescription, program.prescriptionDialogs);
    };
    gui::connectHistoryPrinting(historyHooks, printers);
    PatientSession& patients = program.patients;
    creation.buildPanels = [&tutor, &historyHooks, &prescribeHooks, &treatment,
                            &patients](gui::MainWindow& w) {
        connectPatientPanels(w, patients, tutor, historyHooks.viewPrescription);
        // A patient or slot change may leave a prescription that cannot run.
        MainView& view = w.mainScreen().view;
        auto command = view.command;
        view.command = [command, &historyHooks, &prescribeHooks, &treatment, &patients, &w](int id) {
            if (id == kPrescribe) {
                prescribeTreatment(w, prescribeHooks, treatment, patients);
                return;
            }
            if (id == kPatientHistory) {
                gui::HistoryDialog d(patients, historyHooks, &w);
                gui::openModal(d);
                return;
            }
            command(id);
            treatment.refreshTreatmentButtons();
        };
        auto selectSlot = view.selectSlot;
        view.selectSlot = [selectSlot, &treatment](int slot) {
            selectSlot(slot);
            treatment.refreshTreatmentButtons();
        };
    };
    gui::MainWindow window(creation);
    program.prompter.setMainWindow(&window);
    window.setTutorHook(tutor);
    // A document for the PDF printer asks for its file when it starts.
    program.printSystem.setPdfFileChooser([&window]() -> std::string {
        QString file = QFileDialog::getSaveFileName(&window, QString::fromLatin1(pdfPrinter().device),
                                                    gui::userDocumentsFile(QString()), gui::qstring(1714));
        if (file.isEmpty()) return {};
        if (!file.endsWith(".pdf", Qt::CaseInsensitive)) file += ".pdf";
        return file.toLocal8Bit().toStdString();
    });
    const auto professionalUnit = [&program](QWidget* owner) {
        gui::runProfessionalUnitConfiguration(owner, program.prescriptionDialogs);
    };
    installConfigurationCommand(window,
                                {mcu, treatment.status(), printers, patients, professionalUnit, tutor});

    gui::DialogCommentPrompter commentPrompter(&window, tutor);
    patients.hooks().commentPrompter = &commentPrompter;
    patients.hooks().chooseBackupArchive = [&window]() -> std::optional<std::string> {
        const QString file =
            QFileDialog::getSaveFileName(&window, "Save Backup As", QString(), "Zip archives (*.zip)");
        if (file.isEmpty()) return std::nullopt;
        return file.toStdString();
    };
    connectPatientRecords(program.exitPath, program.screen, patients);
    program.screen.startupQueries.mcuLinkUsable = [&mcu, &treatment] {
        return mcu.portOpen() && treatment.status().state() != McuState::Invalid;
    };
    mcu.setFatalExitRequest([&window] { window.exitProgram(); });

    // Treatments for the download list are picked in the Prescribe Treatment dialog.
    gui::PickTreatment pickTreatment = gui::pickTreatmentEntry(prescribeHooks);
    window.setDownloadCommand([&window, &mcu, &program, &prescriptions, &pickTreatment, tutor] {
        DownloadSession session(mcu, program.heads);
        gui::runDownloadDialog(session, prescriptions, pickTreatment, &window, tutor);
    });

    window.show();
    new gui::LogoWindow(&window, [&screen = program.screen, &patients] {
        screen.logoClosed();
        gui::refreshPatientControls(screen, patients);
    });

    const int code = QApplication::exec();
    patients.hooks().commentPrompter = nullptr;
    patients.hooks().chooseBackupArchive = nullptr;
    return code;
}

// The command line: --help, --version and --practice DIR (Qt's own options, such as -platform,
// are taken by QApplication before this sees them).
void describeCommandLine(QCommandLineParser& parser) {
    QCoreApplication::setApplicationName(gui::qstring(1));
    QCoreApplication::setApplicationVersion(gui::qstring(2));
    parser.setApplicationDescription(gui::qstring(905));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption("practice", gui::qstring(906), gui::qstring(907)));
}

bool asksOnlyForText(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0) return true;
        }
    }
    return false;
}

// Enters the practice folder: the one named on the command line, else, for an installed program,
// the user's own; a program run from a folder of its own (the demo) works where it was started.
bool enterPractice(const QCommandLineParser& parser) {
    const std::string content = installedContentFolder(executablePath());
    std::string practice = QFile::encodeName(parser.value("practice")).toStdString();
    if (practice.empty() && !content.empty()) practice = defaultPracticeFolder();
    if (practice.empty()) return true;
    std::string error;
    std::vector<std::string> notCopied;
    const bool entered = enterPracticeFolder(practice, content, error, notCopied);
    if (!entered) {
        // The log goes where this program's own log lives, not where it was started from.
        std::vector<std::string> ignored;
        std::string fallbackError;
        const std::string fallback = startFailureLogFolder(content);
        if (fallback.empty() ||
            (fallback != practice && enterPracticeFolder(fallback, {}, fallbackError, ignored)))
            ErrorLog(0, "Practice folder", error);
        showMessage(LoadString(908) + "\n\n" + error, LoadString(1), MessageIcon::Error);
        return false;
    }
    for (const std::string& entry : notCopied) ErrorLog(0, "Practice folder", "Not copied: " + entry);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (asksOnlyForText(argc, argv)) {
        // No window is needed to print the help or the version, nor a display.
        QCoreApplication core(argc, argv);
        QCommandLineParser parser;
        describeCommandLine(parser);
        parser.process(core);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(app);
    // An installed program's settings live with the user, whoever runs it.
    const std::string executable = executablePath();
    if (!installedContentFolder(executable).empty()) setIniPath(iniPathFor(executable, true));
    Program program;
    setPrompter(&program.prompter);
    int code = 1;
    if (enterPractice(parser)) code = claimSingleInstance() ? run(program) : 0;
    setPrompter(nullptr);
    setUiThread(nullptr);
    return code;
}
