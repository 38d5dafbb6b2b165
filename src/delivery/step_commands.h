#pragma once
#include <cstdint>
#include <string>

// The treatment commands as they go on the wire (without the carriage return). Field widths and
// upper-case hexadecimal are exact; values that would not fit their field are held at its limit.
namespace kelvora {

// "NA" with the two numbers and the treatment's names: "[custom treatment]" as itself, any other
// name split at " - " into its three categories, each cut to 20 characters.
std::string naCommand(int first, int second, const std::string& treatmentName);
std::string hsCommand(const std::string& headName); // cut to 12 characters, then "~"
std::string wsCommand(bool red);
std::string duCommand(std::uint16_t seconds); // minutes (two digits or more), seconds
std::string esCommand(int value);
std::string msCommand(std::uint32_t mode); // "4" continuous, "1" modulated, "2" pulsed
std::string wfCommand(std::uint16_t waveform);
std::string frCommand(std::int32_t hundredthsHz);
std::string dyCommand(std::int32_t dutyPercent);
std::string poCommand(std::int32_t microseconds);
std::string pfCommand(std::int32_t microseconds);
std::string amCommand(std::uint16_t percentPower);
std::string storeStepCommand(bool storeToRam, int stepNumber); // "SR" or "SE"

// Power in percent as the MCU's 23-bit amplitude.
std::uint32_t amplitudeCode(std::uint16_t percentPower);

} // namespace kelvora
