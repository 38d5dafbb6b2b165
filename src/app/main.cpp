// Kelvora Rezedodidedu: the practitioner's program beside the therapy hardware.
#include <QApplication>

#include "shell/app_ini.h"
#include "shell/gui/logo_window.h"
#include "shell/gui/main_window.h"
#include "shell/gui/qt_prompter.h"
#include "shell/gui/qt_ui_thread.h"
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

    mainView().patientDetails = [] {
        return std::vector<std::string>{"Name:  <none selected>", "Code number:  <none selected>", ""};
    };

    gui::MainWindow::Creation creation;
    gui::MainWindow window(creation);
    prompter.setMainWindow(&window);
    window.show();

    new gui::LogoWindow(&window, [] { logoClosed(); });

    const int code = QApplication::exec();
    setPrompter(nullptr);
    setUiThread(nullptr);
    return code;
}
