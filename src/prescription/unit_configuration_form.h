#pragma once
#include <string>
#include <vector>

#include "prescription/mcu_access.h"

// The rules of the Professional Unit Configuration dialog (126): the head list, resetting every
// head to its defaults, clearing the MCU's preset treatments.
namespace kelvora {

class Heads;

class UnitConfigurationForm {
public:
    UnitConfigurationForm(Heads& heads, std::string defaultsFile);

    std::vector<std::string> heads() const;
    McuAccess& mcu() { return mcu_; }
    // The model code that "Edit Parameters..." opens for a list entry.
    std::string modelCodeOf(const std::string& listEntry) const;
    // "Display Data" is offered while a treatment is running or paused.
    bool displayDataEnabled() const;

    // Each asks first (strings 50 and 44); true when the commands went out.
    bool setAllDefaults();
    bool clearControllerMemory();
    void displayData();

private:
    void send(const std::string& command);
    Heads& heads_;
    McuAccess& mcu_;
    std::string defaultsFile_;
};

} // namespace kelvora
