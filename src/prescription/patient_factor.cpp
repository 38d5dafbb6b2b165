/*
 * Combines three configured percentages into one patient factor, scales times and 16-bit durations
 * by it, and formats the note that names it.
 */
#include "prescription/patient_factor.h"

#include <algorithm>
#include <cstdio>

#include "shell/app_ini.h"

namespace kelvora {
namespace {

int factorValue(int choice, const IniInt& a, const IniInt& b, const IniInt& c) {
    switch (choice) {
    case 0:
        return readIni(a);
    case 1:
        return readIni(b);
    case 2:
        return readIni(c);
    default:
        return 100;
    }
}

} // namespace

int patientFactor(int age, int complexion, int build) {
    const int a = factorValue(age, ini::Juvenile, ini::Adult, ini::Senior);
    const int c = factorValue(complexion, ini::Caucasian, ini::Asian, ini::African);
    const int b = factorValue(build, ini::Ectomorph, ini::Mesomorph, ini::Endomorph);
    // Factors add their offsets from 100 instead of multiplying. For example, 110, 95 and 100 give
    // 100 + 10 - 5 + 0 = 105.
    const long sum = 100L + (a - 100L) + (c - 100L) + (b - 100L);
    return static_cast<int>(std::clamp(sum, 1L, 65535L));
}

long scaledTime(long seconds, int factorPercent) {
    // The product is taken in long long so it cannot overflow long. For example, 90 s at 120 gives
    // 108.
    return static_cast<long>(static_cast<long long>(seconds) * std::max(factorPercent, 1) / 100);
}

std::uint16_t scaledDuration(int duration, int factorPercent) {
    // A negative result becomes 0.
    return static_cast<std::uint16_t>(std::clamp(scaledTime(duration, factorPercent), 0L, 65535L));
}

std::string patientFactorNote(int factorPercent) {
    if (factorPercent == 100) return {};
    char buf[96];
    // The factor prints in hundredths: 120 gives "1.20" and 105 gives "1.05".
    std::snprintf(buf, sizeof buf, "Note: Prescription time scaled by patient factor of %d.%02d",
                  factorPercent / 100, factorPercent % 100);
    return buf;
}

} // namespace kelvora
