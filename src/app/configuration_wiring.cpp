/*
 * Registers the Config command so that at most one Configuration dialog exists at a time; it is
 * built on first use and shown and raised on later uses. The shared QPointer clears itself if the
 * dialog is deleted, so the next command builds a new one with fresh services.
 */
#include "app/configuration_wiring.h"

#include <QPointer>

#include "app/configuration_services.h"
#include "shell/control_states.h"
#include "shell/gui/configuration_dialog.h"
#include "shell/gui/main_window.h"
#include "support/gui/qt_print_system.h"
#include "support/printer_selection.h"
#include "support/tutor_pages.h"

namespace kelvora {

void installConfigurationCommand(gui::MainWindow& window, const ConfigurationWiring& wiring) {
    // Shared by every call of the handler, so each call sees the same dialog pointer.
    auto open = std::make_shared<QPointer<gui::ConfigurationDialog>>();
    window.setCommandHandler(kCmdConfig, [&window, wiring, open] {
        if (!*open) {
            gui::ConfigurationDialog::Hooks hooks;
            hooks.choosePrinter = [&printers = wiring.printers](QWidget* owner) {
                gui::QtPrintSetupDialog setup(owner);
                printers.choosePrinter(setup);
            };
            hooks.professionalUnit = wiring.professionalUnit;
            hooks.tutor = wiring.tutor;
            hooks.helpPage = dialogHelpPage(116);
            // Guarded pointers: if the main window is gone when the exit request or its queued
            // call runs, nothing happens.
            QPointer<gui::MainWindow> owner(&window);
            // Posted, so the dialog finishes its Accept before the exit path runs.
            auto requestExit = [owner] {
                if (owner)
                    QMetaObject::invokeMethod(
                        owner,
                        [owner] {
                            if (owner) owner->close();
                        },
                        Qt::QueuedConnection);
            };
            *open = new gui::ConfigurationDialog(configurationServices(wiring.mcu, wiring.treatment,
                                                                       wiring.printers, window.controls(),
                                                                       wiring.patients, requestExit),
                                                 hooks, &window);
        }
        (*open)->show();
        (*open)->raise();
        (*open)->activateWindow();
    });
}

} // namespace kelvora
