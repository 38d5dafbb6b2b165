#pragma once
#include <cstdint>
#include <string>

// What one press of a spin button does to the field beside it in the Create Prescription dialog.
namespace kelvora {

enum class SpinKind {
    RepeatDays,    // 1..30
    Recommended,   // 1..48
    StepCount,     // 1..24
    StepViewed,    // 1..number of steps
    Percent,       // 1..100
    Duration,      // 1..3600 s
    PowerDensity,  // tenths of mW/cm², 1..65535
    EnergyDensity, // mJ/cm², ±100 within 1..60000
    Frequency,     // hundredths of Hz, ×10 / ÷10
    Time,          // µs, ×10 / ÷10
    Duty,          // whole percent, rounded to 10 then ±10 within 10..90
};

inline constexpr int kMaxRepeatDays = 30;
inline constexpr int kMaxRecommended = 48;
inline constexpr int kMaxSteps = 24;

// The value after one press (`up` increases). `mode` is the step's light mode; `stepCount` bounds
// the step viewed.
std::int64_t spinValue(SpinKind kind, std::uint32_t mode, std::int64_t value, bool up,
                       int stepCount = kMaxSteps);

// Decimals of the field's text.
unsigned spinDecimals(SpinKind kind);
// What a timing field holds in a display form (`fieldB` for the second field).
SpinKind timingKind(int displayMode, bool fieldB);

// The field's text after one press: read, changed, written back in the field's form.
std::string spinText(SpinKind kind, std::uint32_t mode, const std::string& text, bool up,
                     int stepCount = kMaxSteps);

} // namespace kelvora
