#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace kelvora {

struct Prescription;
class Heads;
class McuLink;

// Upload state: steps sent so far, and whether steps are stored to run now ("SR") or kept in
// the unit's memory ("SE").
struct UploadState {
    std::uint16_t stepNumber = 0;
    bool storeToRam = true;
};

// One step's commands, in the MCU's order, ending with "SR"/"SE" and the new step number, with
// the duration scaled by `factorPercent`. May set the step's pause flag and replace the 160 red
// laser probe by the 40 one. `afterCommand` runs after every command (the window repaints there).
void sendStepCommands(McuLink& link, Heads& heads, UploadState& upload, Prescription& prescription,
                      std::size_t index, int factorPercent, const std::function<void()>& afterCommand);

// Whether a step's prescribed pause flag is kept: the next step uses the other colour of the
// same bi-colour head. Otherwise the step pauses at its end.
bool keepsPrescribedPause(const std::string& head, const std::string* nextHead);

} // namespace kelvora
