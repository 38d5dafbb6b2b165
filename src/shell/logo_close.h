#pragma once
#include <functional>

namespace kelvora {

// Answers the main window needs when the logo closes; subsystems that own the answer set them.
struct StartupQueries {
    std::function<bool()> mcuLinkUsable;         // the MCU state is known and the port is open
    std::function<bool()> patientIndexAvailable; // "Existing..." can be offered
};
StartupQueries& startupQueries();

// What closing the logo window does to the main window's controls: the patient buttons, the
// prescribe button and the command buttons become usable and start-up is over.
void logoClosed();

} // namespace kelvora
