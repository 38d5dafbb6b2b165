#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The records every subsystem shares: one prescription step and one prescription. Units are
// those of the arithmetic: powers in tenths of mW, areas in hundredths of cm², power density in
// tenths of mW/cm², energy density in mJ/cm², frequency in hundredths of Hz, pulse times in µs,
// durations in seconds.
namespace kelvora {

enum StepMode : std::uint32_t { kContinuous = 0, kModulation = 1, kPulsed = 2 };

struct TreatmentStep {
    std::string headName; // short or display name; at most 29 bytes kept on reading, 28 written
    std::uint16_t durationSeconds = 0;
    std::uint16_t percentPower = 0;
    std::uint16_t waveform = 0; // 0 sine, 1 square, 2 triangle
    std::uint16_t peakPower = 0;
    std::uint16_t averagePower = 0;
    std::uint16_t headMaxPower = 0; // from the head catalogue, never stored in files
    std::uint16_t powerDensity = 0; // derived
    std::int32_t energyDensity = 0; // derived
    std::int32_t frequencyOrTimeOn = 0;
    std::int32_t dutyOrTimeOff = 0;
    std::uint32_t spotArea = 0; // from the head catalogue, never stored in files
    std::uint32_t autoPause = 0;
    std::uint32_t optionalStep = 0;
    std::uint32_t mode = kContinuous;
    std::uint32_t userSet = 0; // 1 when read from a file or edited; 0 for an appended default

    bool operator==(const TreatmentStep&) const = default;
};

inline constexpr std::size_t kHeadNameReadMax = 29;
inline constexpr std::size_t kHeadNameWriteMax = 28;
// The head name given to a step that has none (no heads loaded): a step line needs a name, or its
// fields read back shifted by one.
inline constexpr const char* kPlaceholderHeadName = "ABC123";
inline constexpr std::size_t kTreatmentNameMax = 185;
inline constexpr std::size_t kTutorLinkMax = 79;

// The step list is kept in step order; a step is addressed by its index.
struct Prescription {
    std::uint16_t repeatDays = 0;
    std::uint16_t recommendedCount = 0;
    std::uint16_t stepCount = 0;
    std::uint32_t defined = 0;
    std::string treatmentName; // at most kTreatmentNameMax bytes
    std::string tutorLink;     // at most kTutorLinkMax bytes
    std::vector<TreatmentStep> steps;

    bool operator==(const Prescription&) const = default;
};

// Frees every step; the header fields stay as they are.
void freeSteps(Prescription& prescription);

// Copies header, names (cut to their limits), link and every step (the destination's own steps are
// replaced); the destination is defined once it holds a step.
void copyPrescription(Prescription& destination, const Prescription& source);

// Cuts `text` to at most `max` bytes.
inline void cutText(std::string& text, std::size_t max) {
    if (text.size() > max) text.resize(max);
}

} // namespace kelvora
