/*
 * Each line that was not sent is logged with its text under "Head Defaults", then string 48 is
 * shown in a single error box, and only when the list is not empty.
 */
#include "prescription/defaults_report.h"

#include "platform/prompter.h"
#include "shell/error_log.h"
#include "shell/string_table.h"

namespace kelvora {

namespace {
constexpr int kNoDefaultsText = 48;
}

void reportRefusedDefaults(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) ErrorLog(0, "Head Defaults", "Not ten numbers, not sent: " + line);
    if (!lines.empty()) showMessage(LoadString(kNoDefaultsText), "Error", MessageIcon::Error);
}

} // namespace kelvora
