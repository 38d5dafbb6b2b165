#include "admin/practice_location.h"

#include <cstdlib>
#include <filesystem>

#include "shell/app_ini.h"

namespace kelvora::admin {

namespace fs = std::filesystem;

std::string practiceFolderFor(const std::string& named, const std::string& executable) {
    if (!named.empty()) return named;
    const fs::path bin = fs::path(executable).parent_path();
    std::error_code ec;
    if (bin.filename() != "bin" || !fs::is_directory(bin.parent_path() / "share" / "kelvora", ec)) return {};
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return (fs::path(data) / "kelvora" / "practice").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "kelvora" / "practice").string();
    return {};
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
