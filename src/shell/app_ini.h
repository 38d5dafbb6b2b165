#pragma once
#include <cstddef>
#include <string>

#include "platform/serial_devices.h"

// The configuration file: where it is, and every section and key the program uses with its
// default and read limit, so that no caller spells a key or a default on its own.
namespace kelvora {

struct IniString {
    const char* section;
    const char* key;
    const char* fallback; // used when fallbackStringId is 0
    std::size_t maxLen;
    int fallbackStringId = 0;
};

struct IniInt {
    const char* section;
    const char* key;
    int fallback;
};

namespace ini {
inline constexpr IniString Port{"serial interface", "Port", "NO PORT", 7};
inline constexpr IniString Mcu{"serial interface", "MCU", "NO PORT", 7};
inline constexpr IniInt LogoDuration{"logo", "duration", 5};
inline constexpr IniInt BiColourEnabled{"preferences", "ebc", 1};
inline constexpr IniInt Swpp{"preferences", "swpp", 1};
inline constexpr IniInt ByCode{"preferences", "by code", 0};
inline constexpr IniInt NoComment{"records", "no comment", 0};
inline constexpr IniString HistoryFolder{"paths", "history", "", 199, 70};
inline constexpr IniString BackupsEnabled{"backups", "enabled", "none", 11};
inline constexpr IniInt PromptDay{"backups", "promptday", 1};
inline constexpr IniInt PromptMonth{"backups", "promptmonth", 1};
inline constexpr IniInt PromptYear{"backups", "promptyear", 1990};
inline constexpr IniInt LastDay{"backups", "lastday", 1};
inline constexpr IniInt LastMonth{"backups", "lastmonth", 1};
inline constexpr IniInt LastYear{"backups", "lastyear", 1};
// Our own: the folder the "auto" schedule writes "patients.zip" into (a prefix ending with a
// separator, like the history folder); relative to the working directory by default.
inline constexpr IniString AutoBackupFolder{"backups", "autofolder", "backup\\", 199};
inline constexpr IniString PrinterDriver{"printer", "driver", "", 127};
inline constexpr IniString PrinterDevice{"printer", "device", "", 127};
inline constexpr IniString PrinterOutput{"printer", "output", "", 127};
inline constexpr IniInt Juvenile{"patient factors", "Juvenille", 90};
inline constexpr IniInt Adult{"patient factors", "Adult", 100};
inline constexpr IniInt Senior{"patient factors", "Senior", 90};
inline constexpr IniInt Caucasian{"patient factors", "Caucasian", 100};
inline constexpr IniInt Asian{"patient factors", "Asian", 110};
inline constexpr IniInt African{"patient factors", "African", 120};
inline constexpr IniInt Ectomorph{"patient factors", "Ectomorph", 90};
inline constexpr IniInt Mesomorph{"patient factors", "Mesomorph", 100};
inline constexpr IniInt Endomorph{"patient factors", "Endomorph", 110};
inline constexpr const char* DialogsSection = "dialogs";
inline constexpr std::size_t DialogKeyMax = 31;

// Our own: the device behind each port name of the configuration.
inline constexpr IniString Com1Device{"serial devices", "COM1", kDefaultPortDevices[0], 199};
inline constexpr IniString Com2Device{"serial devices", "COM2", kDefaultPortDevices[1], 199};
inline constexpr IniString Com3Device{"serial devices", "COM3", kDefaultPortDevices[2], 199};
inline constexpr IniString Com4Device{"serial devices", "COM4", kDefaultPortDevices[3], 199};
} // namespace ini

// The configuration file's path: the program's own path + ".INI", or the same name under
// $XDG_CONFIG_HOME/kelvora/ when the program's folder is not writable. Computed once.
const std::string& IniPath();
// Fixes the path (tests, and the program when told where its settings are).
void setIniPath(const std::string& path);
// The rule itself, for a given program path. An installed program's folder belongs to its package
// (root could write there, and no package would own the file): its settings are the user's, always
// under $XDG_CONFIG_HOME/kelvora/.
std::string iniPathFor(const std::string& programPath, bool installed = false);

std::string readIni(const IniString& key);
int readIni(const IniInt& key);
bool writeIni(const IniString& key, const std::string& value);
bool writeIni(const IniInt& key, int value);

// Any key by name (for sections whose keys are not fixed).
std::string readIniString(const std::string& section, const std::string& key, const std::string& fallback,
                          std::size_t maxLen);
bool writeIniString(const std::string& section, const std::string& key, const std::string& value);

struct FourNumbers {
    unsigned a = 0, b = 0, c = 0, d = 0;
};
// "dialogs" values: "%u %u %u %u", each number read into 16 bits.
FourNumbers readFourNumbers(const std::string& key, const std::string& fallback);
bool writeFourNumbers(const std::string& key, unsigned a, unsigned b, unsigned c, unsigned d);

} // namespace kelvora
