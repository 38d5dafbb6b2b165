#pragma once
#include <string>
#include <vector>

#include "prescription/mcu_access.h"

// The rules of the Professional Unit Configuration dialog (126): the head list, resetting every
// head to its defaults, clearing the MCU's preset treatments.
namespace kelvora {

class UnitConfigurationForm {
public:
    UnitConfigurationForm(McuAccess& mcu, std::string defaultsFile);

    std::vector<std::string> heads() const;
    // The model code that "Edit Parameters..." opens for a list entry.
    static std::string modelCodeOf(const std::string& listEntry);
    // "Display Data" is offered while a treatment is running or paused.
    bool displayDataEnabled() const;

    // Each asks first (strings 50 and 44); true when the commands went out.
    bool setAllDefaults();
    bool clearControllerMemory();
    void displayData();

private:
    void send(const std::string& command);
    McuAccess& mcu_;
    std::string defaultsFile_;
};

} // namespace kelvora
