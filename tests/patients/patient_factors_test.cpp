/*
 * Tests three groups of patient helpers: the factor percentage that age, complexion and build give
 * and its use in scaling, month-name and month-length lookups, and which patient codes are
 * accepted. Each group is a case table of inputs and expected results, and the inputs are streamed
 * on failure so a failing row can be named.
 */
#include <gtest/gtest.h>

#include "patient_fixture.h"
#include "patients/patient_factors.h"
#include "patients/patient_index.h"
#include "platform/profile.h"
#include "shell/app_ini.h"

using namespace kelvora;
using namespace kelvora::test;

TEST(PatientFactors, ResultingFactorFromTheConfiguredPercentages) {
    PatientFixture fx;
    struct {
        int age, complexion, build, expected;
    } defaults[] = {{1, 0, 1, 100}, {2, 2, 2, 120}, {0, 1, 0, 90}, {7, 7, 7, 100}};
    for (const auto& c : defaults) {
        fx.session.currentPatient().setAge(c.age);
        fx.session.currentPatient().setComplexion(c.complexion);
        fx.session.currentPatient().setBuild(c.build);
        EXPECT_EQ(resultingFactor(fx.session.currentPatient()), c.expected)
            << c.age << c.complexion << c.build;
    }
    fx.session.currentPatient().setAge(2);
    fx.session.currentPatient().setComplexion(2);
    fx.session.currentPatient().setBuild(2);
    // Both signs give 73 for 73.2, so the fraction is dropped in the same way for negative
    // amounts.
    EXPECT_EQ(scaleByFactor(fx.session.currentPatient(), 61), 73); // 61 x 120 / 100 = 73.2
    EXPECT_EQ(scaleByFactor(fx.session.currentPatient(), -61), -73);
    // The patient is now Senior/African/Endomorph. With the "patient factors" section giving
    // Senior 50 and African 100, the same patient yields 60 instead of 120, so the configured
    // percentages take the place of the ones used above.
    profile::writeInt(IniPath(), "patient factors", "Senior", 50);
    profile::writeInt(IniPath(), "patient factors", "African", 100);
    EXPECT_EQ(resultingFactor(fx.session.currentPatient()), 60);
    EXPECT_EQ(factorNamesText(fx.session.currentPatient()), "Senior/African/Endomorph");
}

TEST(PatientFactors, MonthIndexAndDaysInMonth) {
    struct {
        const char* text;
        int month;
    } months[] = {{"Jan", 0}, {"december", 11}, {"FEBRUARY", 1}, {"Xyz", 0}, {"Ma", 0}, {"mAy", 4}};
    for (const auto& m : months) EXPECT_EQ(monthIndex(m.text), m.month) << m.text;
    struct {
        int month, year, days;
    } days[] = {{1, 2000, 29}, {1, 2001, 28},  {1, 1900, 28}, {1, 2004, 29}, {3, 2001, 30},
                {0, 2001, 31}, {11, 1870, 31}, {12, 2000, 0}, {-1, 2000, 0}};
    for (const auto& d : days) EXPECT_EQ(daysInMonth(d.month, d.year), d.days) << d.month << "/" << d.year;
}

TEST(PatientFactors, CodeIsValid) {
    struct {
        const char* code;
        bool valid;
    } cases[] = {{"AB12", true}, {"12345678", true}, {"123456789", false}, {"1.2", false},  {"A:B", false},
                 {"-X1", false}, {"", false},        {"A/B", false},       {"A\\B", false}, {"A|B*", false},
                 {"..", false},  {"A B", true},      {"Z-9_", true}};
    for (const auto& c : cases) EXPECT_EQ(codeIsValid(c.code), c.valid) << c.code;
    // The embedded NUL makes this a three-character string, so a code cannot pass by being cut
    // short at the NUL.
    EXPECT_FALSE(codeIsValid(std::string("A\0B", 3)));
}
