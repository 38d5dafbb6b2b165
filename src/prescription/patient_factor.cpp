#include "prescription/patient_factor.h"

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
    return 100 + (a - 100) + (c - 100) + (b - 100);
}

std::uint16_t scaledDuration(int duration, int factorPercent) {
    const long long scaled = static_cast<long long>(duration) * factorPercent / 100;
    return static_cast<std::uint16_t>(scaled);
}

std::string patientFactorNote(int factorPercent) {
    if (factorPercent == 100) return {};
    char buf[96];
    std::snprintf(buf, sizeof buf, "Note: Prescription time scaled by patient factor of %d.%02d",
                  factorPercent / 100, factorPercent % 100);
    return buf;
}

} // namespace kelvora
