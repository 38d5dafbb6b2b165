#pragma once
#include <atomic>
#include <functional>

#include "shell/control_states.h"
#include "shell/main_view.h"

namespace kelvora {

// Answers the main window needs when the logo closes; subsystems that own the answer set them.
struct StartupQueries {
    std::function<bool()> mcuLinkUsable;         // the MCU state is known and the port is open
    std::function<bool()> patientIndexAvailable; // "Existing..." can be offered
};

// The main window as the subsystems see it, without widgets: which controls are usable and
// visible, what the panels show, and whether start-up is still in progress. The program owns
// one and passes it to the window and to whoever drives the window's controls.
class MainScreen {
public:
    ControlStates controls;
    MainView view;
    StartupQueries startupQueries;

    // True from start-up until the logo window closes.
    bool startupInProgress() const { return startupInProgress_.load(); }
    void setStartupInProgress(bool on) { startupInProgress_.store(on); }

    // Asks the window to redraw its patient and prescription panels (nothing without a window).
    void refresh() const {
        if (refresher_) refresher_();
    }
    void setRefresher(std::function<void()> refresher) { refresher_ = std::move(refresher); }

    // What closing the logo window does to the controls: the patient buttons, the prescribe
    // button and the command buttons become usable and start-up is over.
    void logoClosed();

private:
    std::atomic<bool> startupInProgress_{true};
    std::function<void()> refresher_;
};

} // namespace kelvora
