/*
 * Table-driven tests of the spin-button rules. spinValue takes a field kind, a mode, the current
 * value and a direction, and returns the value one press gives; here it always gets 3 as its last
 * argument. spinText does the same on a field's text and returns the text to show. timingKind
 * picks the spin kind a timing field uses for each display form.
 */
#include <gtest/gtest.h>

#include "prescription/spin_rules.h"
#include "prescription/treatment_records.h"

namespace kelvora {
namespace {

// One press: the field kind, the mode, the value before, the direction and the value expected
// after.
struct SpinCase {
    SpinKind kind;
    std::uint32_t mode;
    std::int64_t before;
    bool up;
    std::int64_t after;
};

class SpinRule : public ::testing::TestWithParam<SpinCase> {};

TEST_P(SpinRule, OnePress) {
    const SpinCase& c = GetParam();
    // The final 3 is the limit StepViewed is held to: 2 up gives 3, and 3 up stays 3.
    EXPECT_EQ(spinValue(c.kind, c.mode, c.before, c.up, 3), c.after);
}

constexpr bool up = true, down = false;

// Covers each kind's limits and a step inside them, and values outside a limit are pulled back: a
// duration of 4000 pressed down gives 3600. Energy density moves by 100, floored at 1 and capped
// at 60000, so 100 down gives 1 and 59950 up gives 60000. Times divide as integers, so 16667 down
// gives 1666. For duty, 45 rounds to 50 before the press, but 44 rounds to 40.
INSTANTIATE_TEST_SUITE_P(
    EveryField, SpinRule,
    ::testing::Values(
        SpinCase{SpinKind::RepeatDays, 0, 1, down, 1}, SpinCase{SpinKind::RepeatDays, 0, 1, up, 2},
        SpinCase{SpinKind::RepeatDays, 0, 30, up, 30}, SpinCase{SpinKind::Recommended, 0, 1, down, 1},
        SpinCase{SpinKind::Recommended, 0, 48, up, 48}, SpinCase{SpinKind::Recommended, 0, 47, up, 48},
        SpinCase{SpinKind::StepCount, 0, 1, down, 1}, SpinCase{SpinKind::StepCount, 0, 24, up, 24},
        SpinCase{SpinKind::StepCount, 0, 23, up, 24}, SpinCase{SpinKind::StepViewed, 0, 3, up, 3},
        SpinCase{SpinKind::StepViewed, 0, 1, down, 1}, SpinCase{SpinKind::StepViewed, 0, 2, up, 3},
        SpinCase{SpinKind::Percent, 0, 1, down, 1}, SpinCase{SpinKind::Percent, 0, 100, up, 100},
        SpinCase{SpinKind::Percent, 0, 50, up, 51}, SpinCase{SpinKind::Percent, 0, 0, up, 1},
        SpinCase{SpinKind::Duration, 0, 1, down, 1}, SpinCase{SpinKind::Duration, 0, 3600, up, 3600},
        SpinCase{SpinKind::Duration, 0, 4000, down, 3600}, SpinCase{SpinKind::PowerDensity, 0, 1, down, 1},
        SpinCase{SpinKind::PowerDensity, 0, 65535, up, 65535},
        SpinCase{SpinKind::PowerDensity, 0, 10, up, 11}, SpinCase{SpinKind::EnergyDensity, 0, 1, down, 1},
        SpinCase{SpinKind::EnergyDensity, 0, 100, down, 1},
        SpinCase{SpinKind::EnergyDensity, 0, 500, up, 600},
        SpinCase{SpinKind::EnergyDensity, 0, 59950, up, 60000},
        SpinCase{SpinKind::EnergyDensity, 0, 60000, up, 60000},
        // Frequencies and rates: ×10 / ÷10 within the mode's limits.
        SpinCase{SpinKind::Frequency, kModulation, 3000, up, 30000},
        SpinCase{SpinKind::Frequency, kModulation, 3000, down, 300},
        SpinCase{SpinKind::Frequency, kModulation, 1, down, 1},
        SpinCase{SpinKind::Frequency, kModulation, 1000000, up, 1000000},
        SpinCase{SpinKind::Frequency, kModulation, 200000, up, 1000000},
        SpinCase{SpinKind::Frequency, kPulsed, 5000, down, 5000},
        SpinCase{SpinKind::Frequency, kPulsed, 5000000, up, 5000000},
        SpinCase{SpinKind::Frequency, kPulsed, 50000, up, 500000},
        // Times: ×10 / ÷10; a pulsed time on of 10000 stays.
        SpinCase{SpinKind::Time, kModulation, 10, down, 10},
        SpinCase{SpinKind::Time, kModulation, 100, up, 1000},
        SpinCase{SpinKind::Time, kModulation, 90000000, up, 90000000},
        SpinCase{SpinKind::Time, kModulation, 16667, down, 1666},
        SpinCase{SpinKind::Time, kPulsed, 10000, up, 10000}, SpinCase{SpinKind::Time, kPulsed, 10, down, 10},
        SpinCase{SpinKind::Time, kPulsed, 1000, up, 10000},
        SpinCase{SpinKind::Time, kPulsed, 5000, up, 10000},
        // Duty: rounded to a multiple of 10 first, then ±10 within 10..90.
        SpinCase{SpinKind::Duty, 0, 45, up, 60}, SpinCase{SpinKind::Duty, 0, 45, down, 40},
        SpinCase{SpinKind::Duty, 0, 44, up, 50}, SpinCase{SpinKind::Duty, 0, 90, up, 90},
        SpinCase{SpinKind::Duty, 0, 10, down, 10}, SpinCase{SpinKind::Duty, 0, 0, down, 10}));

// spinText parses the text, applies one press and formats the result in the field's own form.
// Power density moves in tenths (200.0 down gives 199.9) and energy density by 0.100. Unreadable
// or empty text comes out as 1, and the optional last argument caps StepViewed.
TEST(SpinText, ReadsAndWritesTheFieldsForm) {
    EXPECT_EQ(spinText(SpinKind::Frequency, kModulation, " 30.00", up), " 300.00");
    EXPECT_EQ(spinText(SpinKind::EnergyDensity, 0, "1.000", up), " 1.100");
    EXPECT_EQ(spinText(SpinKind::PowerDensity, 0, "200.0", down), " 199.9");
    EXPECT_EQ(spinText(SpinKind::Percent, 0, "abc", up), "1");
    EXPECT_EQ(spinText(SpinKind::Duration, 0, "", down), "1");
    EXPECT_EQ(spinText(SpinKind::StepViewed, 0, "2", up, 2), "2");
}

// The second argument false is timing A and true is timing B. Form 0 uses two times, form 1 a
// frequency then a duty, and form 2 a time then a frequency.
TEST(SpinText, TimingFieldKindFollowsTheDisplayForm) {
    EXPECT_EQ(timingKind(0, false), SpinKind::Time);
    EXPECT_EQ(timingKind(0, true), SpinKind::Time);
    EXPECT_EQ(timingKind(1, false), SpinKind::Frequency);
    EXPECT_EQ(timingKind(1, true), SpinKind::Duty);
    EXPECT_EQ(timingKind(2, false), SpinKind::Time);
    EXPECT_EQ(timingKind(2, true), SpinKind::Frequency);
}

} // namespace
} // namespace kelvora
