#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "mcu/report_codes.h"
#include "prescription/treatment_records.h"

// Peak and average power, densities and duration of a prescription step, computed by the MCU
// for LED heads in modulated or pulsed light and locally otherwise.
namespace kelvora {

inline constexpr std::uint32_t kAmplitudeFullScale = 8388607; // 2^23 - 1, the MCU's full scale
inline constexpr int kReplyCalculation = kReportCalculation;
inline constexpr int kReplyVersion = kReportVersion;

std::uint32_t amplitudeCode(unsigned percentPower);

// Copies a step's parameters into the following steps unless one of them was set by the user.
void propagateStep(Prescription& prescription, std::size_t index);

class Heads;

// The step being worked on and what the calculation of its powers needs between a request to the
// MCU and its "CR" reply. The program keeps one, which gets the MCU's "CR" and "VE" replies; it
// selects heads and asks the MCU through `heads`.
class PowerCalculation {
public:
    explicit PowerCalculation(Heads& heads) : heads_(heads) {}
    Heads& heads() { return heads_; }

    // The step being worked on, or null.
    TreatmentStep* currentStep();
    const Prescription* currentPrescription() const { return prescription_; }
    void setCurrentStep(Prescription& prescription, std::size_t index);

    // Selects the step's head (filling its maximum power and area), makes it the current step and
    // computes its powers with the duration derived from the energy density; then propagates it.
    void calculateStepPower(Prescription& prescription, std::size_t index);
    // Peak and average power of the current step, through the MCU or locally.
    void computePower();
    // Power density, then energy density or duration; then propagation.
    void recalculateDensities();

    // The reply handler for "CR" (119) and "VE" (1500).
    void onCalculationReply(int id, const std::string& text);
    // The "CR" result applied to the current step; false (step unchanged, logged) for a text that
    // is not two hexadecimal numbers.
    bool applyCalculationResult(const std::string& text);

    bool durationFromEnergy = false; // derive the duration from the energy density next time
    int displayMode = 1;             // 0 Time On/Time Off, 1 Frequency/Duty Cycle, 2 Pulse Width/Rep. Rate
    std::string mcuVersionText;      // the "VE" reply text
    // Set by the Create Prescription dialog while it is open: called after every calculation
    // result (refresh the fields, disable "Calculate", enable "&Accept").
    std::function<void()> onCalculated;

private:
    Heads& heads_;
    Prescription* prescription_ = nullptr; // the step being worked on is prescription_->steps[step_]
    std::size_t step_ = 0;
};

} // namespace kelvora
