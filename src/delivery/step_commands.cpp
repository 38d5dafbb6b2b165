/*
 * Builds each MCU command string from plain values. Numbers are forced into their field's range
 * with clamp before snprintf formats them, and text fields are cut to fixed widths. Every function
 * returns the command without sending it; TreatmentRun and sendStepCommands write the commands in
 * order.
 */
#include "delivery/step_commands.h"

#include <algorithm>
#include <cstdio>

#include "shell/string_table.h"

namespace kelvora {
namespace {

constexpr std::size_t kCategoryMax = 20;
constexpr std::size_t kHeadFieldMax = 12;

std::string format(const char* pattern, long value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, pattern, value);
    return buf;
}

long clamp(long value, long high) {
    return std::clamp(value, 0L, high);
}

} // namespace

std::string naCommand(int first, int second, const std::string& treatmentName) {
    char head[16];
    // Both numbers are held to 0..99, so a first number of 5 and a second of 12 give "NA05 12 ".
    std::snprintf(head, sizeof head, "NA%02d %02d ", static_cast<int>(clamp(first, 99)),
                  static_cast<int>(clamp(second, 99)));
    std::string command = head;
    const std::string custom = LoadString(232);
    // A name equal to string 232 goes out whole, cut to 20, followed by "~~", so it fills the same
    // three fields as a split name.
    if (treatmentName == custom) return command + treatmentName.substr(0, kCategoryMax) + "~~";

    const std::string separator = LoadString(233);
    std::string rest = treatmentName;
    // The name is split twice and the remainder is kept. With separator S, "a S b S c" gives
    // "a~b~c"; a name with no separator gives "a~~", with its last two fields empty.
    for (int part = 0; part < 3; ++part) {
        const std::size_t at = part < 2 ? rest.find(separator) : std::string::npos;
        command += rest.substr(0, std::min(at, kCategoryMax));
        if (part < 2) command += "~";
        rest = at == std::string::npos ? std::string() : rest.substr(at + separator.size());
    }
    return command;
}

std::string hsCommand(const std::string& headName) {
    return "HS" + headName.substr(0, kHeadFieldMax) + "~";
}

std::string wsCommand(bool red) {
    return red ? "WSR" : "WSI";
}

std::string duCommand(std::uint16_t seconds) {
    char buf[16];
    // 125 seconds gives "DU0205"; minutes above 99 just widen the field.
    std::snprintf(buf, sizeof buf, "DU%02d%02d", seconds / 60, seconds % 60);
    return buf;
}

std::string esCommand(int value) {
    return format("ES%ld", value);
}

std::string msCommand(std::uint32_t mode) {
    const std::string modes = LoadString(238);
    // An unknown mode runs as continuous light rather than as whatever follows in memory.
    const char c = mode < modes.size() ? modes[mode] : modes.empty() ? '4' : modes[0];
    return std::string("MS") + c;
}

std::string wfCommand(std::uint16_t waveform) {
    return format("WF%ld", waveform);
}

std::string frCommand(std::int32_t hundredthsHz) {
    return format("FR%06lX", clamp(hundredthsHz, 0xFFFFFF));
}

std::string dyCommand(std::int32_t dutyPercent) {
    // 505 gives "DY50"; anything above 990 gives "DY99", and a negative value gives "DY00".
    return format("DY%02ld", clamp(dutyPercent, 990) / 10);
}

std::string poCommand(std::int32_t microseconds) {
    return format("PO%04lX", clamp(microseconds, 0xFFFF));
}

std::string pfCommand(std::int32_t microseconds) {
    return format("PF%04lX", clamp(microseconds, 0xFFFF));
}

std::uint32_t amplitudeCode(std::uint16_t percentPower) {
    // More than full output is never asked of the MCU.
    const std::uint32_t p = std::min<std::uint32_t>(percentPower, 100);
    // The +1 rounds partial power up. 50 gives 8388607*50/100 = 4194303, then 4194304 (0x400000);
    // 0 and 100 give 0 and 0x7FFFFF exactly.
    std::uint32_t code = p * 0x7FFFFFu / 100;
    if (p > 0 && p < 100) code += 1;
    return code;
}

std::string amCommand(std::uint16_t percentPower) {
    return format("AM%06lX", static_cast<long>(amplitudeCode(percentPower)));
}

std::string storeStepCommand(bool storeToRam, int stepNumber) {
    return format(storeToRam ? "SR%02ld" : "SE%02ld", clamp(stepNumber, 99));
}

} // namespace kelvora
