#pragma once
#include <functional>
#include <string>
#include <vector>

namespace kelvora {

// What the main window's patient and prescription panels show, supplied by the subsystems that
// own it, and the commands of their buttons. Texts are Windows-1252.
struct MainView {
    std::function<std::vector<std::string>()> patientDetails;      // three lines
    std::function<std::vector<std::string>()> prescriptionDetails; // five lines
    std::function<int()> currentSlot;                              // 0..2
    std::function<void(int slot)> selectSlot;                      // a slot button was chosen
    std::function<void(int id)> command;                           // any other panel button
};

// Prescription-panel and patient-panel control ids.
inline constexpr int kPatientNew = 177;
inline constexpr int kPatientExisting = 178;
inline constexpr int kPatientClear = 179;
inline constexpr int kPatientFactors = 180;
inline constexpr int kPatientEdit = 181;
inline constexpr int kPatientHistory = 182;
inline constexpr int kPrescribe = 195;
inline constexpr int kPrescriptionInfo = 196;
inline constexpr int kViewPrescription = 197;
inline constexpr int kSlotA = 198;

} // namespace kelvora
