#pragma once
#include <functional>
#include <string>

#include "prescription/head_parameters.h"
#include "prescription/mcu_access.h"

// The rules of the Head-Specific Parameters dialog (127) for one head model: the values the MCU
// reports, the defaults from "headparm.def", the checks before the values are sent back.
namespace kelvora {

class HeadSpecificForm {
public:
    // `defaultsFile` is the path of "headparm.def".
    HeadSpecificForm(std::string modelCode, McuAccess& mcu, std::string defaultsFile);

    // Asks the MCU for the head's values and reads the defaults.
    void open();

    const std::string& modelCode() const { return model_; }
    bool laserDiode() const { return laserDiode_; }
    bool applies(int parameter) const { return parameterApplies(parameter, laserDiode_); }
    // String-table-free caption of the group box of the ambient light / temperature value.
    std::string ambientGroupCaption() const;

    // A value is known once the MCU reported it or the defaults were set; its field is enabled then.
    bool known(int parameter) const { return values_[static_cast<std::size_t>(parameter)].has_value(); }
    int value(int parameter) const { return values_[static_cast<std::size_t>(parameter)].value_or(0); }
    // "[%d]" or "[N/A]".
    std::string defaultLabel(int parameter) const;
    // A typed or scrolled value, kept within 1..255.
    void setValue(int parameter, long long value);

    // A reply of the MCU: "AL" (1), "LN" (2), "LF" (3), "IN" (4), "OI" (5), "HC" (6).
    void onReply(int id, const std::string& text);

    // "Set Defaults": false (message shown) when there are none for this head.
    bool setDefaults();
    // "Accept": the pair checks in their order; true once the values were sent.
    bool accept();
    // Every value the command sends is known.
    bool acceptEnabled() const;

    // Called after any value changed on its own (replies, defaults).
    std::function<void()> changed;

private:
    void notify();
    std::string model_;
    McuAccess& mcu_;
    std::string defaultsFile_;
    bool laserDiode_;
    HeadParameterList values_;
    HeadParameterList defaults_;
};

// Routes the MCU's head-parameter replies to the form of the dialog that is open.
class HeadParameterReplies {
public:
    void setOpenForm(HeadSpecificForm* form) { open_ = form; }
    void dispatch(int id, const std::string& text) {
        if (open_) open_->onReply(id, text);
    }

private:
    HeadSpecificForm* open_ = nullptr;
};

// Registers "AL", "LN", "LF", "IN", "OI" and "HC" with the link's reply table.
void connectHeadParameterReplies(McuLink& link, HeadParameterReplies& replies);

} // namespace kelvora
