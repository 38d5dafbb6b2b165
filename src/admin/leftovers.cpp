#include "admin/leftovers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <unordered_set>

#include "platform/temporary_files.h"

namespace kelvora::admin {
namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "<code>.<ext>", spelt as the program names a patient's files.
bool patientFile(const std::string& file, const char* ext, std::string& code) {
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0 || file.compare(dot + 1, std::string::npos, ext) != 0)
        return false;
    code = file.substr(0, dot);
    return true;
}

} // namespace

bool isOlderTemporaryName(const std::string& fileName) {
    if (fileName.rfind(".dltreat-", 0) == 0) return fileName.size() > 9;
    if (endsWith(fileName, ".new") || endsWith(fileName, ".new.zip")) return true;
    const std::size_t at = fileName.rfind(".new");
    if (at == std::string::npos || at == 0 || at + 4 == fileName.size()) return false;
    return std::all_of(fileName.begin() + static_cast<long>(at) + 4, fileName.end(),
                       [](unsigned char c) { return std::isdigit(c); });
}

std::string pathInFolder(const std::string& folder, const std::string& fileName) {
    constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
    if (folder.empty()) return fileName;
    if (folder.back() == '/' || folder.back() == kSeparator) return folder + fileName;
    return folder + kSeparator + fileName;
}

bool isLeftoverTemporaryIn(const std::string& folder, const std::string& fileName) {
    if (isTemporaryName(fileName)) return isLeftoverTemporary(pathInFolder(folder, fileName));
    return isOlderTemporaryName(fileName);
}

Orphans findOrphans(const std::vector<std::string>& files, const std::vector<std::string>& indexCodes) {
    Orphans found;
    const auto inIndex = [&](const std::string& code) {
        return std::binary_search(indexCodes.begin(), indexCodes.end(), code);
    };
    std::set<std::string> marked;
    // Comment files whose history has not turned up; hashed, as a practice has thousands.
    std::unordered_set<std::string> alone;
    std::string code;
    for (const auto& f : files) {
        if (patientFile(f, "del", code))
            marked.insert(code);
        else if (patientFile(f, "cmt", code))
            alone.insert(code);
    }
    for (const auto& f : files) {
        if (patientFile(f, "hst", code)) {
            alone.erase(code);
            if (inIndex(code)) continue;
            (marked.count(code) ? found.interrupted : found.histories).push_back(code);
        }
    }
    for (const auto& c : alone) {
        if (!inIndex(c)) (marked.count(c) ? found.interrupted : found.comments).push_back(c);
    }
    std::sort(found.histories.begin(), found.histories.end());
    std::sort(found.comments.begin(), found.comments.end());
    std::sort(found.interrupted.begin(), found.interrupted.end());
    return found;
}

} // namespace kelvora::admin
