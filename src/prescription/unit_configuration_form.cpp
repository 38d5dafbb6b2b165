/*
 * Backs the professional unit configuration dialog. It builds the head list, maps a list entry to
 * a model code, and sends command strings to the MCU through the McuAccess taken from the Heads
 * object. Both reset actions ask a yes/no question first and send nothing unless the answer is
 * Yes. Every command goes through send, which does nothing when no link is open.
 */
#include "prescription/unit_configuration_form.h"

#include "platform/prompter.h"
#include "prescription/defaults_report.h"
#include "prescription/head_names.h"
#include "prescription/head_parameters.h"
#include "prescription/heads.h"
#include "prescription/text_lines.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

// Run states in which the MCU has data to display: running and paused.
constexpr int kRunStateRunning = 2;
constexpr int kRunStatePaused = 3;

} // namespace

UnitConfigurationForm::UnitConfigurationForm(Heads& heads, std::string defaultsFile)
    : heads_(heads), mcu_(heads.mcuAccess()), defaultsFile_(std::move(defaultsFile)) {}

std::vector<std::string> UnitConfigurationForm::heads() const {
    return heads_.fillHeadList(HeadList::ProfessionalUnit);
}

std::string UnitConfigurationForm::modelCodeOf(const std::string& listEntry) const {
    std::string name = listEntry;
    replaceQxR160(name);
    heads_.normaliseHeadName(name);
    return modelCode(name);
}

bool UnitConfigurationForm::displayDataEnabled() const {
    // A missing runState callback counts as state 0, so Display Data stays unavailable.
    const int state = mcu_.runState ? mcu_.runState() : 0;
    return state == kRunStateRunning || state == kRunStatePaused;
}

bool UnitConfigurationForm::setAllDefaults() {
    if (showMessage(LoadString(50), "Warning", MessageIcon::Warning, MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return false;
    std::string text;
    // An unreadable defaults file ends the action after the user has agreed, with nothing sent and
    // false returned.
    if (!readTextFile(defaultsFile_, text)) return false;
    std::vector<std::string> refused;
    // Each accepted default command is followed by ET. Commands that defaultParameterCommands
    // refuses are gathered and reported only after all the others have gone out.
    for (const std::string& command : defaultParameterCommands(text, &refused)) {
        send(command);
        send("ET");
    }
    reportRefusedDefaults(refused);
    return true;
}

bool UnitConfigurationForm::clearControllerMemory() {
    if (showMessage(LoadString(44), "Warning", MessageIcon::Question, MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return false;
    send("CL");
    send("ET");
    showMessage(LoadString(45), "Message", MessageIcon::Information);
    return true;
}

void UnitConfigurationForm::displayData() {
    send("DD");
}

void UnitConfigurationForm::send(const std::string& command) {
    if (mcu_.link) mcu_.link->writeRead(command);
}

} // namespace kelvora
