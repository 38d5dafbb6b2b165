#include "app/practice_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kelvora {
namespace fs = std::filesystem;

std::string installedContentFolder(const std::string& executable) {
    if (executable.empty()) return {};
    const fs::path bin = fs::path(executable).parent_path();
    if (bin.filename() != "bin") return {};
    const fs::path content = bin.parent_path() / "share" / "kelvora";
    std::error_code ec;
    return fs::is_directory(content, ec) ? content.string() : std::string();
}

std::string defaultPracticeFolder() {
    fs::path base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "share";
    } else {
        base = fs::temp_directory_path();
    }
    return (base / "kelvora" / "practice").string();
}

bool enterPracticeFolder(const std::string& practice, const std::string& content, std::string& error) {
    std::error_code ec;
    fs::create_directories(practice, ec);
    if (ec || !fs::is_directory(practice, ec)) {
        error = practice + ": " + (ec ? ec.message() : "not a folder");
        return false;
    }
    if (!content.empty()) {
        // Only what is missing is copied: a file the practice already has is its own.
        fs::copy(content, practice, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
        if (ec) {
            error = content + " -> " + practice + ": " + ec.message();
            return false;
        }
    }
    fs::current_path(practice, ec);
    if (ec) {
        error = practice + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace kelvora
