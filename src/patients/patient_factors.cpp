/*
 * Looks up the configured percentage and string-table name of each age, complexion and build
 * option, and combines an entry's three options into one factor that scales times. Month-name and
 * month-length helpers serve birth dates, and codeIsValid decides whether a code can name patient
 * files. Options outside 0-2 fall back to neutral values.
 */
#include "patients/patient_factors.h"

#include <cctype>
#include <cstring>

#include "prescription/patient_factor.h"
#include "shell/app_ini.h"
#include "shell/string_table.h"

namespace kelvora {
namespace {

// Rows follow FactorGroup's values 0-2 and columns the option, so the enum and this table must
// keep the same order.
const IniInt* const kFactorKeys[3][3] = {
    {&ini::Juvenile, &ini::Adult, &ini::Senior},
    {&ini::Caucasian, &ini::Asian, &ini::African},
    {&ini::Ectomorph, &ini::Mesomorph, &ini::Endomorph},
};
// Name index is 35 + 3 * group + option; Build (2) option 1 gives 35 + 6 + 1 = 42.
constexpr int kFirstFactorName = 35;

bool inTable(int option) {
    return option >= 0 && option <= 2;
}

} // namespace

int factorPercent(FactorGroup group, int option) {
    if (!inTable(option)) return 100;
    return readIni(*kFactorKeys[static_cast<int>(group)][option]);
}

std::string factorName(FactorGroup group, int option) {
    if (!inTable(option)) return "";
    return LoadString(kFirstFactorName + 3 * static_cast<int>(group) + option);
}

std::string factorNamesText(const PatientIndexEntry& entry) {
    return factorName(FactorGroup::Age, entry.age()) + "/" +
           factorName(FactorGroup::Complexion, entry.complexion()) + "/" +
           factorName(FactorGroup::Build, entry.build());
}

int resultingFactor(const PatientIndexEntry& entry) {
    return patientFactor(entry.age(), entry.complexion(), entry.build());
}

long scaleByFactor(const PatientIndexEntry& entry, long x) {
    return scaledTime(x, resultingFactor(entry));
}

int monthIndex(const std::string& text) {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Too short a text gives 0, the same answer as January.
    if (text.size() < 3) return 0;
    for (int m = 0; m < 12; ++m) {
        bool same = true;
        // Only three characters count, so "March", "MAR" and "mar" all give 2.
        for (int i = 0; i < 3; ++i) {
            if (std::tolower(static_cast<unsigned char>(text[i])) !=
                std::tolower(static_cast<unsigned char>(kMonths[m][i])))
                same = false;
        }
        if (same) return m;
    }
    return 0;
}

int daysInMonth(int month, int year) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 0 || month > 11) return 0;
    if (month == 1) {
        // 2000 is a leap year, 1900 is not (divisible by 100 but not by 400), 2024 is.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return kDays[month];
}

bool codeIsValid(const std::string& code) {
    if (code.empty() || code.size() > 8) return false;
    // The first character must be a letter or digit, so "-A1" is refused.
    if (!std::isalnum(static_cast<unsigned char>(code[0]))) return false;
    for (const char c : code) {
        // The explicit NUL test is needed because strchr would match the set's own terminator for
        // '\0'; "A/1" is refused.
        if (c == '\0' || std::strchr("*+,./:;<=>?\\|", c)) return false;
    }
    return true;
}

} // namespace kelvora
