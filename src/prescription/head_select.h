#pragma once
#include <cstdint>
#include <string>

namespace kelvora {

// Makes the head named `name` (display or short form; normalised in place) the selected head.
// An unknown name gets a placeholder record and, while the MCU is idle, an "HI" request.
// `outMaxPowerTenths` receives the total optical power × 10, `outArea` the effective area.
int selectHead(std::string& name, std::uint16_t* outMaxPowerTenths = nullptr,
               std::uint32_t* outArea = nullptr);

// Select the head and tell its source's colour (false without a source).
bool isRedHead(const std::string& name);
bool isInfraredHead(const std::string& name);

// Stores the placeholder record for an unknown head in the first empty slot (none when full).
void addPlaceholderHead(const std::string& name);

} // namespace kelvora
