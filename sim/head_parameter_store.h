#pragma once
#include <array>
#include <map>
#include <string>

// The head-specific thresholds a unit keeps per head model, read and written with "HC".
namespace kelvora::sim {

class HeadParameterStore {
public:
    using Values = std::array<int, 10>; // high, low, hot, cold, monitor, ambient, ON, OFF, optical, power

    // The reply text to "HC" + `argument` (model code, then optionally the ten values to keep):
    // "HC" + model + the values this kind of head has (a laser-diode head, second letter "X", has
    // no ambient light value; an array head no ON/OFF thresholds), each "%03d".
    std::string answer(const std::string& argument);
    // What the unit holds for `model` (its factory values until written).
    Values values(const std::string& model) const;

private:
    std::map<std::string, Values> kept_;
};

} // namespace kelvora::sim
