#pragma once
#include <string>

// Conversions between a head's display name ("QX-R 160 - Red Laser"), its short name ("QX-R40")
// and its model code (short name without a bi-colour colour letter).
namespace kelvora {

inline constexpr const char* kQxR160Display = "QX-R 160 - Red Laser";
inline constexpr const char* kQxR40Display = "QX-R 40 - Red Laser";

// A bi-colour head has "B" as its fourth character.
bool isBiColourName(const std::string& name);
// The two red laser probes share one record: the 160 display name becomes the 40 one.
void replaceQxR160(std::string& name);

// Display or short name to short name, in place.
void normaliseHeadName(std::string& text);
// A copy of `name` in its normal form.
std::string normalised(const std::string& name);
// Short name to display name, in place (selects heads on the way).
void expandHeadName(std::string& text);
// The same from the figures of `catalogue` alone: selects nothing, adds no placeholder and asks
// the unit nothing (for reading a catalogue, whose names are outside text).
struct HeadCatalogue;
void expandHeadName(std::string& text, const HeadCatalogue& catalogue);
// The leading run of "A"-"Z" and "-" and the digits after it.
std::string modelCode(const std::string& name);

// "hb.def" lookups: a display prefix to its code, a code to its display prefix.
bool aliasToDisplay(std::string& name);
bool codeToAlias(std::string& name);

// The name as the user sees it (display form; the 40 probe shown as the 160).
std::string displayFormOf(const std::string& name);

} // namespace kelvora
