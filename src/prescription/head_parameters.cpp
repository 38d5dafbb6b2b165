/*
 * Turns the ten per-model head thresholds into and out of text: the "HC" command sent to the MCU,
 * the MCU's reply and the lines of "headparm.def". Readers take the first word of a line as the
 * model code and the numbers after it in table order. Which parameters apply depends on the model
 * being laser-diode or array, and every value is kept within 1..255.
 */
#include "prescription/head_parameters.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "prescription/field_scan.h"
#include "prescription/text_lines.h"

namespace kelvora {
namespace {

// Only the second character is compared, so any model code whose second character matches that of
// "QX Series" counts as laser-diode.
constexpr const char* kLaserDiodeSeries = "QX Series";
constexpr std::size_t kDefaultsLineMax = 399;
constexpr std::size_t kModelCodeMax = 29;
// Alphabetic text from this position on ends a defaults line (the model code comes before it).
constexpr std::size_t kRemarkFrom = 10;

bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The values of a list of numbers, read until the first field that is not a number.
std::vector<int> readNumbers(const std::string& text, std::size_t from) {
    std::vector<int> out;
    FieldScanner scan(text, from);
    std::uint32_t v = 0;
    // At most ten values are read, each capped at 1000 before the caller limits it.
    while (out.size() < kHeadParameterCount && scan.number(v))
        out.push_back(static_cast<int>(std::min<std::uint32_t>(v, 1000)));
    return out;
}

std::size_t afterFirstWord(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    return i;
}

std::string firstWord(const std::string& text) {
    std::string w;
    FieldScanner(text).word(w, kModelCodeMax);
    return w;
}

// A line cut before any alphabetic character after the model code, without its line end.
std::string withoutRemark(const std::string& line) {
    // The search starts at position 10, or at the end of a shorter line, and the cut falls before
    // the first letter.
    const auto it = std::find_if(line.begin() + static_cast<long>(std::min(kRemarkFrom, line.size())),
                                 line.end(), isAlpha);
    return std::string(line.begin(), it);
}

} // namespace

bool isLaserDiodeModel(const std::string& modelCode) {
    return modelCode.size() > 1 && modelCode[1] == kLaserDiodeSeries[1];
}

bool parameterApplies(int parameter, bool laserDiode) {
    // Ambient light belongs to array heads only, ON/OFF thresholds to laser-diode heads only;
    // other indexes apply when in range.
    if (parameter == kAmbientLight) return !laserDiode;
    if (parameter == kOnThreshold || parameter == kOffThreshold) return laserDiode;
    return parameter >= 0 && parameter < kHeadParameterCount;
}

std::string headParameterCommand(const std::string& modelCode, const HeadParameterValues& v) {
    const bool ld = isLaserDiodeModel(modelCode);
    // Each value is clamped to 1..255 and printed as three digits, so 12 and 5 give " 012 005".
    const auto value = [&v](int i) { return limitParameter(v[static_cast<std::size_t>(i)]); };
    char buf[128];
    std::string cmd = "HC" + modelCode;
    std::snprintf(buf, sizeof buf, " %03d %03d", value(kVoltageHigh), value(kVoltageLow));
    cmd += buf;
    std::snprintf(buf, sizeof buf, " %03d %03d", value(kCurrentHot), value(kCurrentCold));
    cmd += buf;
    // Laser-diode heads send 255 for ambient light; array heads send "255 255" for the two
    // thresholds.
    std::snprintf(buf, sizeof buf, " %03d %03d", value(kOpticalMonitor), ld ? 255 : value(kAmbientLight));
    cmd += buf;
    if (ld) {
        std::snprintf(buf, sizeof buf, " %03d %03d", value(kOnThreshold), value(kOffThreshold));
        cmd += buf;
    } else {
        cmd += " 255 255";
    }
    std::snprintf(buf, sizeof buf, " %03d %03d", value(kOptical), value(kPower));
    cmd += buf;
    return cmd;
}

HeadParameterList parseParameterReply(const std::string& text, bool laserDiode) {
    HeadParameterList out;
    // The reply's first word, the model code, is skipped.
    const std::vector<int> numbers = readNumbers(text, afterFirstWord(text));
    std::size_t n = 0;
    // Numbers fill only the applicable parameters in order, so a laser-diode reply's ninth number
    // goes to power and ambient light stays empty.
    for (int i = 0; i < kHeadParameterCount && n < numbers.size(); ++i)
        if (parameterApplies(i, laserDiode)) out[static_cast<std::size_t>(i)] = limitParameter(numbers[n++]);
    return out;
}

std::optional<HeadParameterList> findParameterDefaults(const std::string& fileText,
                                                       const std::string& modelCode) {
    LineReader lines(fileText);
    std::string line;
    while (lines.next(line, kDefaultsLineMax)) {
        // The first line starting with a letter whose first word equals the model code wins.
        if (line.empty() || !isAlpha(line[0]) || firstWord(line) != modelCode) continue;
        const std::string values = withoutRemark(line);
        const std::vector<int> numbers = readNumbers(values, afterFirstWord(values));
        HeadParameterList out;
        // Values go to the table in file order whatever the head type; parameters past the last
        // number stay empty.
        for (std::size_t i = 0; i < numbers.size(); ++i) out[i] = limitParameter(numbers[i]);
        return out;
    }
    return std::nullopt;
}

std::optional<std::string> defaultsLineCommand(const std::string& line) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Only spaces and tabs part the fields: any other control character would end or split the
    // frame on the wire.
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    const std::string_view model(line.data() + start, i - start);
    // The model code is the first blank-delimited token, at most 29 characters, starting with a
    // letter.
    if (model.empty() || model.size() > kModelCodeMax || !isAlpha(model.front())) return std::nullopt;
    if (std::any_of(model.begin(), model.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return std::nullopt;
    // Each of the ten numbers needs at least one blank before it and at least one digit.
    for (int n = 0; n < kHeadParameterCount; ++n) {
        const std::size_t gap = i;
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == gap) return std::nullopt; // a number must stand apart
        const std::size_t digits = i;
        while (i < line.size() && isDigit(line[i])) ++i;
        if (i == digits) return std::nullopt;
    }
    // Whatever follows the tenth number is a remark, apart from it.
    if (i < line.size() && !isBlank(line[i])) return std::nullopt;
    // The command keeps the line's own spacing from the model code through the tenth number.
    return "HC" + line.substr(start, i - start);
}

std::vector<std::string> defaultParameterCommands(const std::string& fileText,
                                                  std::vector<std::string>* refused) {
    std::vector<std::string> out;
    // Each head line either yields a command or goes to refused when refused is given.
    for (DefaultsLineAt& line : defaultsHeadLines(fileText)) {
        if (auto command = defaultsLineCommand(line.text))
            out.push_back(std::move(*command));
        else if (refused)
            refused->push_back(std::move(line.text));
    }
    return out;
}

std::vector<DefaultsLineAt> defaultsHeadLines(const std::string& fileText) {
    std::vector<DefaultsLineAt> out;
    LineReader lines(fileText);
    std::string line;
    // The offset stored for a line is the reader's position taken before that line is read,
    // starting at 0.
    for (std::size_t at = 0; lines.next(line, kDefaultsLineMax); at = lines.position())
        if (!line.empty() && isAlpha(line[0])) out.push_back({at, line});
    return out;
}

int limitParameter(long long value) {
    // Example: 0 becomes 1, 300 becomes 255, 42 stays 42.
    return static_cast<int>(std::clamp<long long>(value, kHeadParameterMin, kHeadParameterMax));
}

} // namespace kelvora
