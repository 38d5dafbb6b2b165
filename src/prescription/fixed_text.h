#pragma once
#include <cstdint>
#include <string>

// Fixed-point text of the dialogs: values are integers scaled by 10^decimals.
namespace kelvora {

// " 12.34" for 1234 with 2 decimals, "-0.5" for -5 with 1; decimals are limited to 10.
std::string formatFixed(std::int64_t value, unsigned decimals);
// Reads at most 31 characters; a "-" anywhere makes the value negative; fraction digits beyond
// `decimals` are ignored (not rounded); text without digits gives 0.
std::int32_t parseFixed(const std::string& text, unsigned decimals);
// " 2:05" for 125 seconds.
std::string formatMinutesSeconds(unsigned seconds);

} // namespace kelvora
