/*
 * Holds one head model's head-specific parameter values, filled from MCU replies or from the
 * defaults file, and sends them back after checking them in pairs. open() reads the defaults and
 * asks the MCU with "HC" plus the model code, then "ET". connectHeadParameterReplies routes the
 * six reply codes through HeadParameterReplies to onReply of whichever form is set open. onReply
 * and setDefaults fill values_ and call changed. accept sends values_ only, while defaults_ only
 * feeds defaultLabel.
 */
#include "prescription/head_specific_form.h"

#include "platform/prompter.h"
#include "prescription/field_scan.h"
#include "prescription/head_names.h"
#include "prescription/text_lines.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

// Reply id to parameter index. Slot 0 is -1 because ids start at 1, and id 6 (kReplyCodes itself)
// carries the whole list, so onReply handles it apart.
constexpr int kReplyCodes = 6;
// The single-value replies by id (1..5).
constexpr int kSingleReply[kReplyCodes] = {-1,           kAmbientLight,  kOnThreshold, kOffThreshold,
                                           kCurrentCold, kOpticalMonitor};

// A pair's name followed by string 47 (built in place: GCC 12 misreports "text" + temporary).
std::string pairMessage(const char* pair) {
    std::string text = pair;
    text += LoadString(47);
    return text;
}

} // namespace

HeadSpecificForm::HeadSpecificForm(std::string modelCode, McuAccess& mcu, std::string defaultsFile)
    : model_(std::move(modelCode)), mcu_(mcu), defaultsFile_(std::move(defaultsFile)),
      laserDiode_(isLaserDiodeModel(model_)) {}

void HeadSpecificForm::open() {
    std::string text;
    // A missing file or no entry for the model leaves defaults_ as it was.
    if (readTextFile(defaultsFile_, text))
        if (auto found = findParameterDefaults(text, model_)) defaults_ = *found;
    // Without a link no value becomes known here, so acceptEnabled stays false until setDefaults
    // succeeds, unless no parameter applies.
    if (mcu_.link) {
        mcu_.link->writeRead("HC" + model_);
        mcu_.link->writeRead("ET");
    }
}

std::string HeadSpecificForm::ambientGroupCaption() const {
    return isBiColourName(model_) ? " Internal Temperature Sensor Setting - Dual Colour Treatment Heads "
                                  : " Ambient Light Setting - QA Series Treatment Heads ";
}

std::string HeadSpecificForm::defaultLabel(int parameter) const {
    const auto& d = defaults_[static_cast<std::size_t>(parameter)];
    // A missing default and a parameter that does not apply both show "[N/A]". For example, a
    // default of 120 gives "[120]".
    if (!d || !applies(parameter)) return "[N/A]";
    std::string label = "[";
    label += std::to_string(*d);
    label += "]";
    return label;
}

void HeadSpecificForm::setValue(int parameter, long long value) {
    // An index out of range is ignored.
    if (parameter < 0 || parameter >= kHeadParameterCount) return;
    values_[static_cast<std::size_t>(parameter)] = limitParameter(value);
}

void HeadSpecificForm::onReply(int id, const std::string& text) {
    if (id >= 1 && id < kReplyCodes) {
        std::uint32_t v = 0;
        FieldScanner scan(text);
        // A text that does not scan as a number is dropped without notifying.
        if (!scan.number(v)) return;
        values_[static_cast<std::size_t>(kSingleReply[id])] = limitParameter(v);
    } else if (id == kReplyCodes) {
        // Only entries the parse filled overwrite values_, so an absent entry keeps its earlier
        // value. Any other id returns without notifying.
        const HeadParameterList reply = parseParameterReply(text, laserDiode_);
        for (std::size_t i = 0; i < reply.size(); ++i)
            if (reply[i]) values_[i] = reply[i];
    } else {
        return;
    }
    notify();
}

bool HeadSpecificForm::setDefaults() {
    std::string text;
    std::optional<HeadParameterList> found;
    // The file is read again rather than reusing defaults_. On failure values_ is left unchanged.
    if (readTextFile(defaultsFile_, text)) found = findParameterDefaults(text, model_);
    if (!found) {
        showMessage(LoadString(48), "Error", MessageIcon::Error);
        return false;
    }
    for (std::size_t i = 0; i < found->size(); ++i)
        if ((*found)[i]) values_[i] = (*found)[i];
    notify();
    return true;
}

bool HeadSpecificForm::acceptEnabled() const {
    for (int i = 0; i < kHeadParameterCount; ++i)
        if (applies(i) && !known(i)) return false;
    return true;
}

bool HeadSpecificForm::accept() {
    if (!acceptEnabled()) return false;
    // The first failing pair shows its message and nothing is sent. Equal values fail too, because
    // high must be strictly above low.
    if (value(kVoltageHigh) <= value(kVoltageLow)) {
        showMessage(pairMessage("Voltage Monitor"), "Error...", MessageIcon::Error);
        return false;
    }
    if (value(kCurrentHot) <= value(kCurrentCold)) {
        showMessage(pairMessage("Current Load"), "Error...", MessageIcon::Error);
        return false;
    }
    // The threshold pair is checked for laser diode heads only.
    if (laserDiode_ && value(kOnThreshold) <= value(kOffThreshold)) {
        showMessage(LoadString(25), "Error...", MessageIcon::Error);
        return false;
    }
    HeadParameterValues v{};
    // After acceptEnabled, only parameters that do not apply can be unknown. They are sent as
    // kHeadParameterMax.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = values_[i].value_or(kHeadParameterMax);
    // Without a link nothing is sent, yet accept still returns true.
    if (mcu_.link) {
        mcu_.link->writeRead(headParameterCommand(model_, v));
        mcu_.link->writeRead("ET");
    }
    return true;
}

void HeadSpecificForm::notify() {
    if (changed) changed();
}

// Each handler captures `replies` by reference, so it must outlive the link's registrations. A
// reply that arrives while no form is open is dropped.
void connectHeadParameterReplies(McuLink& link, HeadParameterReplies& replies) {
    for (const char* code : {"AL", "LN", "LF", "IN", "OI", "HC"})
        link.registerReplyHandler(
            code, [&replies](int id, const std::string& text) { replies.dispatch(id, text); });
}

} // namespace kelvora
