/*
 * Turns the command-line values and the tool's own path into the practice folder and the settings
 * file. A named practice is returned as given, and a named settings file is made absolute when
 * possible.
 */
#include "admin/practice_location.h"

#include <filesystem>

#include "platform/paths.h"
#include "shell/app_ini.h"

namespace kelvora::admin {

namespace fs = std::filesystem;

std::string practiceFolderFor(const std::string& named, const std::string& executable) {
    if (!named.empty()) return named;
    const fs::path bin = fs::path(executable).parent_path();
    std::error_code ec;
    // For /usr/bin/kelvora-admin, bin is /usr/bin and /usr/share/kelvora must be a folder;
    // otherwise "" leaves the working folder as the practice.
    if (bin.filename() != "bin" || !fs::is_directory(bin.parent_path() / "share" / "kelvora", ec)) return {};
    const std::string data = userDataFolder();
    if (data.empty()) return {};
    return (fs::path(data) / "kelvora" / "practice").string();
}

std::string settingsFileFor(const std::string& named, const std::string& executable) {
    if (!named.empty()) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(named, ec);
        return ec ? named : absolute.string();
    }
    return iniPathFor((fs::path(executable).parent_path() / "kelvora").string());
}

} // namespace kelvora::admin
