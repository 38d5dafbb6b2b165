#pragma once
#include <string>

// Conversions between a head's display name ("QX-R 160 - Red Laser"), its short name ("QX-R40")
// and its model code (short name without a bi-colour colour letter). Those that need the aliases
// or the catalogue are Heads'.
namespace kelvora {

inline constexpr const char* kQxR160Display = "QX-R 160 - Red Laser";
inline constexpr const char* kQxR40Display = "QX-R 40 - Red Laser";

// A bi-colour head has "B" as its fourth character.
bool isBiColourName(const std::string& name);
// The two red laser probes share one record: the 160 display name becomes the 40 one.
void replaceQxR160(std::string& name);
// The leading run of "A"-"Z" and "-" and the digits after it.
std::string modelCode(const std::string& name);

} // namespace kelvora
