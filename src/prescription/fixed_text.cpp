/*
 * Converts between integers scaled by a power of ten and their dialog text. formatFixed splits the
 * magnitude into whole and fraction with one power of ten. parseFixed reads whole and fraction
 * digits into one scaled value and clamps it to the 32-bit range. formatMinutesSeconds renders
 * seconds as minutes and two second digits.
 */
#include "prescription/fixed_text.h"

#include <climits>
#include <cstdio>

namespace kelvora {
namespace {

constexpr unsigned kMaxDecimals = 10;
constexpr std::size_t kFieldMax = 31;

// With decimals capped at 10, the largest result is 10^10, which fits in 64 bits.
std::uint64_t powerOfTen(unsigned n) {
    std::uint64_t p = 1;
    while (n--) p *= 10;
    return p;
}

} // namespace

std::string formatFixed(std::int64_t value, unsigned decimals) {
    if (decimals > kMaxDecimals) decimals = kMaxDecimals;
    const char sign = value < 0 ? '-' : ' ';
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::uint64_t scale = powerOfTen(decimals);
    char buf[64];
    if (decimals == 0)
        std::snprintf(buf, sizeof buf, "%c%llu", sign, static_cast<unsigned long long>(magnitude));
    else
        std::snprintf(buf, sizeof buf, "%c%llu.%0*llu", sign,
                      static_cast<unsigned long long>(magnitude / scale), static_cast<int>(decimals),
                      static_cast<unsigned long long>(magnitude % scale));
    return buf;
}

std::int32_t parseFixed(const std::string& input, unsigned decimals) {
    if (decimals > kMaxDecimals) decimals = kMaxDecimals;
    const std::string text = input.substr(0, kFieldMax);
    // Signs are checked in the truncated text only, so a "-" after the first 31 characters is not
    // seen.
    const bool negative = text.find('-') != std::string::npos;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    while (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::int64_t whole = 0;
    const auto isDigit = [&](std::size_t at) {
        return at < text.size() && text[at] >= '0' && text[at] <= '9';
    };
    // Once the whole part passes INT32_MAX it stops growing, which keeps it far from the 64-bit
    // limit however many digits follow.
    for (; isDigit(i); ++i)
        if (whole <= INT32_MAX) whole = whole * 10 + (text[i] - '0');
    std::int64_t fraction = 0;
    unsigned taken = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; isDigit(i) && taken < decimals; ++i, ++taken) fraction = fraction * 10 + (text[i] - '0');
    }
    // Missing fraction digits are filled with zeros: "1.5" with 2 decimals takes one digit (5) and
    // pads it to 50, so the value is 100 + 50 = 150.
    for (; taken < decimals; ++taken) fraction *= 10;
    const auto scale = static_cast<std::int64_t>(powerOfTen(decimals));
    // Values beyond the 32-bit range are clamped rather than wrapped.
    std::int64_t value = whole > INT32_MAX / scale ? std::int64_t{INT32_MAX} + 1 : whole * scale + fraction;
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return static_cast<std::int32_t>(value);
}

std::string formatMinutesSeconds(unsigned seconds) {
    char buf[32];
    // seconds % 10 is the last digit of seconds % 60 as well, so 125 gives 2, 0 and 5, written "
    // 2:05".
    std::snprintf(buf, sizeof buf, "%2u:%u%u", seconds / 60, (seconds % 60) / 10, seconds % 10);
    return buf;
}

} // namespace kelvora
