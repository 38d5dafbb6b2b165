#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

// The ten byte-sized operating thresholds the MCU keeps per head model: their defaults file, the
// "HC" command that writes or asks for them, and the MCU's replies.
namespace kelvora {

inline constexpr int kHeadParameterCount = 10;
enum HeadParameter {
    kVoltageHigh,
    kVoltageLow,
    kCurrentHot,
    kCurrentCold,
    kOpticalMonitor,
    kAmbientLight, // array heads only
    kOnThreshold,  // laser-diode heads only
    kOffThreshold, // laser-diode heads only
    kOptical,
    kPower,
};
inline constexpr int kHeadParameterMin = 1;
inline constexpr int kHeadParameterMax = 255;

// Control ids of each parameter in the Head-Specific Parameters dialog.
struct HeadParameterControls {
    int edit, scrollBar, defaultLabel;
};
inline constexpr std::array<HeadParameterControls, kHeadParameterCount> kHeadParameterIds{{
    {2021, 2022, 4070},
    {2019, 2020, 4069},
    {2017, 4068, 4072},
    {2009, 4044, 4071},
    {2015, 2016, 4073},
    {2007, 2008, 4076},
    {2010, 2011, 4074},
    {2012, 2013, 4075},
    {2023, 2024, 4079},
    {2018, 4077, 4078},
}};

using HeadParameterValues = std::array<int, kHeadParameterCount>;
using HeadParameterList = std::array<std::optional<int>, kHeadParameterCount>;

// Laser-diode ("QX Series") heads have ON/OFF thresholds; the others ("QA Series") an ambient
// light value.
bool isLaserDiodeModel(const std::string& modelCode);
bool parameterApplies(int parameter, bool laserDiode);

// "HC" + model + five " %03d %03d" pairs; 255 stands for the values the head has not.
std::string headParameterCommand(const std::string& modelCode, const HeadParameterValues& values);

// The MCU's "HC" reply text (model code, then the values the head has, in table order).
HeadParameterList parseParameterReply(const std::string& text, bool laserDiode);
// The defaults of `modelCode` in the text of "headparm.def" (all ten, a trailing word ignored);
// nullopt when the model has no line.
std::optional<HeadParameterList> findParameterDefaults(const std::string& fileText,
                                                       const std::string& modelCode);
// The "HC" command that writes one "headparm.def" line to the MCU: "HC" + the line from its model
// code through its tenth number, as the file spells them (the remark after them and trailing
// blanks go). nullopt when the line does not hold a model code followed by ten numbers.
std::optional<std::string> defaultsLineCommand(const std::string& line);
// The "HC" commands that reset every head listed in "headparm.def" to its defaults; the head
// lines that do not hold ten numbers are not sent and go to `refused` (as they stand).
std::vector<std::string> defaultParameterCommands(const std::string& fileText,
                                                  std::vector<std::string>* refused = nullptr);

// The head lines of "headparm.def" (those that start with a letter) as the readers above take
// them, each with its byte offset in the file.
struct DefaultsLineAt {
    std::size_t offset = 0;
    std::string text;
};
std::vector<DefaultsLineAt> defaultsHeadLines(const std::string& fileText);

// A typed value within 1..255 (0 becomes 1, more than 255 becomes 255).
int limitParameter(long long value);

} // namespace kelvora
