/*
 * Prepares the practice folder. installedContentFolder recognises an installed layout from the
 * executable's path, defaultPracticeFolder names the per-user folder, and enterPracticeFolder
 * creates the practice, fills in the shipped entries it lacks through the recursive copyMissing,
 * then makes it the working folder. Filesystem failures are mostly taken as error codes and turned
 * into the error text or "path: reason" lines.
 */
#include "app/practice_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/paths.h"
#include "platform/regular_file.h"

namespace kelvora {
namespace fs = std::filesystem;

std::string installedContentFolder(const std::string& executable) {
    if (executable.empty()) return {};
    const fs::path bin = fs::path(executable).parent_path();
    // Example: /usr/bin/kelvora gives /usr/share/kelvora, returned only if that folder exists;
    // /home/me/build/kelvora gives "" because its folder is not named bin.
    if (bin.filename() != "bin") return {};
    const fs::path content = bin.parent_path() / "share" / "kelvora";
    std::error_code ec;
    return fs::is_directory(content, ec) ? content.string() : std::string();
}

std::string defaultPracticeFolder() {
    const std::string data = userDataFolder();
    const fs::path base = data.empty() ? fs::temp_directory_path() : fs::path(data);
    return (base / "kelvora" / "practice").string();
}

namespace {

// Walks `from` recursively, making folders and copying files into `to` only where nothing stands
// yet; each problem adds one line and the walk goes on with the next entry.
void copyMissing(const fs::path& from, const fs::path& to, std::vector<std::string>& notCopied) {
    std::error_code ec;
    fs::directory_iterator it(from, ec);
    if (ec) {
        notCopied.push_back(from.string() + ": " + ec.message());
        return;
    }
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path source = it->path();
        const fs::path target = to / source.filename();
        std::error_code statError;
        // symlink_status looks at the practice entry itself, so a link there is seen as a link and
        // never followed.
        const fs::file_status there = fs::symlink_status(target, statError);
        if (it->is_directory(statError)) {
            // An existing folder is reused; an existing file or link in its place fails the check
            // below.
            if (!fs::exists(there)) fs::create_directory(target, statError);
            if (statError || !fs::is_directory(fs::symlink_status(target, statError))) {
                notCopied.push_back(
                    target.string() + ": " +
                    (statError ? statError.message() : "not a folder (a link is not followed)"));
                continue;
            }
            copyMissing(source, target, notCopied);
            continue;
        }
        if (fs::is_regular_file(there)) continue; // the practice's own
        if (fs::exists(there) || fs::is_symlink(there)) {
            notCopied.push_back(target.string() + ": not a file (a link is not followed)");
            continue;
        }
        // A nonzero result is read as a system error number for the reason text.
        if (const int error = copyToNewFile(source.string(), target.string()))
            notCopied.push_back(source.string() + ": " + std::system_category().message(error));
    }
    // An error here means iterating the folder itself stopped early.
    if (ec) notCopied.push_back(from.string() + ": " + ec.message());
}

} // namespace

bool enterPracticeFolder(const std::string& practice, const std::string& content, std::string& error,
                         std::vector<std::string>& notCopied) {
    std::error_code ec;
    fs::create_directories(practice, ec);
    if (ec || !fs::is_directory(practice, ec)) {
        error = practice + ": " + (ec ? ec.message() : "not a folder");
        return false;
    }
    // Only what is missing is copied: a file the practice already has is its own.
    if (!content.empty()) copyMissing(content, practice, notCopied);
    // Changed last: `practice` and `content` may be relative paths, which would point elsewhere
    // once the working folder moved.
    fs::current_path(practice, ec);
    if (ec) {
        error = practice + ": " + ec.message();
        return false;
    }
    return true;
}

// Example: an installed program (content not empty) gets the default practice folder; one run from
// its own folder gets "", and the caller then logs in the current working folder.
std::string startFailureLogFolder(const std::string& content) {
    return content.empty() ? std::string() : defaultPracticeFolder();
}

} // namespace kelvora
