#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

// The records of the head catalogue: the heads the MCU can drive, the aliases that give some of
// them their display names, and the head selected (kept together in Heads).
namespace kelvora {

inline constexpr int kHeadSlots = 50;
inline constexpr int kAliasSlots = 50;
inline constexpr std::size_t kHeadNameMax = 28;   // name and display name
inline constexpr std::size_t kHeadLineMax = 199;  // parameter, crunch and source lines
inline constexpr std::size_t kVersionLineMax = 5; // TAB + four characters
inline constexpr std::size_t kAliasPrefixMax = 18;

struct HeadRecord {
    std::string name;          // short name after a save
    std::string displayName;   // expanded name
    std::string versionLine;   // TAB + version
    std::string parameterLine; // TAB + sourceCount laserClass arrayType [sourceCount] power area
    std::string crunchLine;    // TAB + calculation parameters, forwarded to the MCU verbatim
    std::string sourceLine;    // TAB + source fields
    bool operator==(const HeadRecord&) const = default;
};

// Slots in file order; the list ends at the first slot with an empty name.
struct HeadCatalogue {
    std::array<HeadRecord, kHeadSlots> slots;
    int count() const;
    bool operator==(const HeadCatalogue&) const = default;
};

struct HeadAlias {
    std::string code;   // a model code of at least four characters
    std::string prefix; // display prefix, TAB wherever the display text has a space
};
using HeadAliasTable = std::array<HeadAlias, kAliasSlots>;

enum HeadSourceType : std::int32_t { kSourceLed = 0, kSourceLaserDiode = 1, kSourceUnknown = 2 };

struct HeadSource {
    std::uint16_t deviceCount = 0;
    std::uint16_t coherenceLength = 0; // mm
    std::uint16_t wavelength = 0;      // nm
    std::uint16_t spectralWidth = 0;   // tenths of nm
    std::uint16_t divergenceA = 0;     // degrees
    std::uint16_t divergenceB = 0;
    std::uint16_t devicePower = 0; // tenths of mW
    std::int32_t type = kSourceUnknown;
    std::string medium;
    bool isRed = false;      // 635..700 nm
    bool isInfrared = false; // 700..1000 nm
};

struct SelectedHead {
    std::string name;
    std::string version;
    std::string laserClass;
    std::string crunchParams;
    std::int32_t arrayType = 0; // 0 single, positive multi
    std::uint16_t sourceCount = 0;
    std::uint16_t totalOpticalPower = 0;      // mW
    std::uint32_t effectiveArea = 0;          // hundredths of cm²
    std::shared_ptr<const HeadSource> source; // null before the first selection
};

// Head-update state driven by the MCU's head messages.
struct HeadUpdateState {
    bool armed = false; // the catalogue may take head data from the MCU now
    int index = -1;     // record being updated
};

} // namespace kelvora
