#pragma once
#include <cstdint>
#include <string>

// The patient-factor scaling of treatment time.
namespace kelvora {

// Each choice is 0, 1 or 2: age Juvenile/Adult/Senior, complexion Caucasian/Asian/African, build
// Ectomorph/Mesomorph/Endomorph. The percentages are read from the configuration on each call;
// a choice out of range counts as neutral (100).
int patientFactor(int age, int complexion, int build);
// duration × factor / 100, truncated toward zero, kept to 16 bits.
std::uint16_t scaledDuration(int duration, int factorPercent);
// "Note: Prescription time scaled by patient factor of 1.20"; empty for a factor of 100.
std::string patientFactorNote(int factorPercent);

} // namespace kelvora
