#pragma once
#include <cstdint>
#include <string>

namespace kelvora {

// Declared in head_records.h (not included: Qt code includes this header, and Qt's "slots"
// macro would hit the catalogue's member of that name).
struct HeadCatalogue;
struct HeadRecord;
struct HeadSource;

// Makes the head named `name` (display or short form; normalised in place) the selected head.
// An unknown name gets a placeholder record and, while the MCU is idle, an "HI" request.
// `outMaxPowerTenths` receives the total optical power × 10, `outArea` the effective area.
int selectHead(std::string& name, std::uint16_t* outMaxPowerTenths = nullptr,
               std::uint32_t* outArea = nullptr);

// Select the head and tell its source's colour (false without a source).
bool isRedHead(const std::string& name);
bool isInfraredHead(const std::string& name);

// The figures of a record's light source, from its source line.
HeadSource headSourceOf(const HeadRecord& record);
// The record that selecting `normalName` (a normal name) picks: its index, or -1; `matchedName`
// receives that record's normal name. Selects nothing.
int findHeadRecord(const std::string& normalName, const HeadCatalogue& catalogue,
                   std::string* matchedName = nullptr);
// The source that selecting `name` would install (a placeholder's for an unknown head), without
// selecting it, adding a placeholder or asking the unit.
HeadSource sourceOfHeadNamed(const std::string& name, const HeadCatalogue& catalogue);

// Stores the placeholder record for an unknown head in the first empty slot (none when full).
void addPlaceholderHead(const std::string& name);

} // namespace kelvora
