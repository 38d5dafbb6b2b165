#pragma once
#include <cstdint>
#include <string>

// The patient-factor scaling of treatment time.
namespace kelvora {

// Each choice is 0, 1 or 2: age Juvenile/Adult/Senior, complexion Caucasian/Asian/African, build
// Ectomorph/Mesomorph/Endomorph. The percentages are read from the configuration on each call;
// a choice out of range counts as neutral (100). Kept within 1..65535 (the history's field), so a
// damaged setting ("abc" reads as 0) can never make a time negative or zero it for good.
int patientFactor(int age, int complexion, int build);
// seconds × factor / 100, truncated toward zero; a factor below 1 counts as 1. For totals.
long scaledTime(long seconds, int factorPercent);
// scaledTime kept within the MCU's 16-bit duration field: clamped at 65535, never wrapped.
std::uint16_t scaledDuration(int duration, int factorPercent);
// "Note: Prescription time scaled by patient factor of 1.20"; empty for a factor of 100.
std::string patientFactorNote(int factorPercent);

} // namespace kelvora
