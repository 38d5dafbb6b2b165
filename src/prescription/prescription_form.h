#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "prescription/power_calculation.h"
#include "prescription/treatment_records.h"

// The rules of the Create Prescription dialog (119) over a working copy of a prescription: the
// number of steps, the step viewed, the fields shown, typed edits and "Calculate", the pause
// after a step. The same form, read-only, serves "View Prescription".
namespace kelvora {

// editedFields bits: which fields were typed in since the last calculation.
inline constexpr unsigned kEditedTimingA = 0x01;
inline constexpr unsigned kEditedTimingB = 0x02;
inline constexpr unsigned kEditedPowerDensity = 0x04;
inline constexpr unsigned kEditedPercent = 0x08;
inline constexpr unsigned kEditedDuration = 0x10;
inline constexpr unsigned kEditedEnergyDensity = 0x20;

// The texts of the editable step fields as they stand in the dialog.
struct StepFieldTexts {
    std::string percent, powerDensity, duration, energyDensity, timingA, timingB;
};

// Everything the dialog shows of the step viewed.
struct StepDisplay {
    std::string head; // display name
    std::string averagePower, peakPower, area, percent, powerDensity, duration, minutesSeconds, energyDensity;
    std::string timingA, timingB;
    std::uint32_t mode = 0;
    int waveform = 0;
    bool pause = false;
};

// Which mode-dependent controls are shown.
struct ModeLayout {
    bool peakRow = false;       // 1541, 1516, 1544
    bool displayModes = false;  // 4065, 4052-4054
    bool timingRows = false;    // 1542, 1523, 1545 / 1543, 1524, 1546
    bool waveformGroup = false; // 1547, 1507-1509
    int modeIcon = 1504;        // 1504-1506
    int waveformIcon = 0;       // 1510-1512, 0 for none
};
ModeLayout modeLayout(std::uint32_t mode, int waveform);

// String-table ids of the timing labels and units in a display form.
struct TimingLabels {
    int labelA, unitA, labelB, unitB;
};
TimingLabels timingLabels(int displayMode);

// String 260 with its step numbers: the two steps, then the first again.
std::string pauseQuestionText(const std::string& format, int first, int second);

class PrescriptionForm {
public:
    using StepAppender = std::function<void(Prescription&)>;
    // Asks whether a pause may be added after step `first` (1-based); the dialog shows string 260.
    using PauseQuestion = std::function<bool(int first, int second)>;

    // `creating` clear: view only. `biColourFeatures` is the "ebc" preference. The form works on a
    // copy of `prescription`, whose viewed step is `power`'s current step; accept() writes it back.
    PrescriptionForm(PowerCalculation& power, Prescription& prescription, bool creating,
                     StepAppender appendStep, bool biColourFeatures);
    ~PrescriptionForm();
    PrescriptionForm(const PrescriptionForm&) = delete;
    PrescriptionForm& operator=(const PrescriptionForm&) = delete;

    bool creating() const { return creating_; }
    const Prescription& working() const { return work_; }

    int repeatDays() const { return work_.repeatDays; }
    int recommended() const { return work_.recommendedCount; }
    int stepCount() const { return static_cast<int>(work_.steps.size()); }
    int viewedStep() const { return viewed_; } // 1-based
    void setRepeatDays(std::int64_t days);
    void setRecommended(std::int64_t count);
    // Steps are appended or removed at the end; the step viewed stays within the count.
    void setStepCount(std::int64_t count);
    void viewStep(std::int64_t number);

    std::vector<std::string> headList() const;
    StepDisplay display() const;
    int displayMode() const;

    void setHead(const std::string& name);
    void setMode(std::uint32_t mode);
    void setWaveform(int waveform);
    void setDisplayMode(int displayMode);

    bool pauseVisible() const;
    bool pauseEnabled() const;
    void setPause(bool on);

    // A typed change of a field (an editedFields bit).
    void markEdited(unsigned bit);
    unsigned editedFields() const { return edited_; }
    bool calculateEnabled() const { return creating_ && calculateEnabled_; }
    bool acceptEnabled() const { return creating_ && !calculateEnabled_; }
    // Applies the typed edits in their order and recalculates the step.
    void calculate(const StepFieldTexts& texts);
    // The calculation result arrived (the MCU's "CR" reply or the local one).
    void calculated();

    // Asks about pauses between steps on different heads, writes the prescription back and
    // marks it defined.
    void accept(const PauseQuestion& ask);
    // Ends without writing back; a prescription being created is no longer defined.
    void reject();

private:
    TreatmentStep& step();
    const TreatmentStep& step() const;
    void showStep(int number);

    PowerCalculation& power_;
    Prescription& original_;
    Prescription work_;
    bool creating_;
    StepAppender append_;
    bool biColour_;
    int viewed_ = 1;
    unsigned edited_ = 0;
    bool calculateEnabled_ = false;
};

} // namespace kelvora
