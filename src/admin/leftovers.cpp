/*
 * Name rules for what an interrupted program leaves behind. isLeftoverTemporaryIn passes the
 * program's own temporary names to isLeftoverTemporary with the full path, and judges any other
 * name by the older patterns alone. findOrphans sorts the folder's names by extension into lists
 * of codes, then compares those codes with the sorted index codes through AscendingLookup.
 */
#include "admin/leftovers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "admin/ascending_lookup.h"
#include "platform/temporary_files.h"

namespace kelvora::admin {
namespace {

bool endsWith(const std::string& text, const std::string& end) {
    // The text must be strictly longer than the ending, so a name that is exactly ".new" is not
    // matched.
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "<code>.<ext>", spelt as the program names a patient's files.
bool patientFile(const std::string& file, const char* ext, std::string_view& code) {
    // The match is on the last dot and is exact and case-sensitive. "A.HST" and "A.hst.bak" are
    // not history files, and ".hst" has no code. The code is a view into `file`.
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0 || file.compare(dot + 1, std::string::npos, ext) != 0)
        return false;
    code = std::string_view(file).substr(0, dot);
    return true;
}

// A folder's listing comes sorted by whole names, which differs from its codes' order only where
// a character below '.' follows a shared start ("A-1.hst" before "A.hst").
void sortCodes(std::vector<std::string_view>& codes) {
    // An already-sorted listing costs a single pass.
    if (!std::is_sorted(codes.begin(), codes.end())) std::sort(codes.begin(), codes.end());
}

} // namespace

bool isOlderTemporaryName(const std::string& fileName) {
    // ".dltreat-" is 9 characters long, so at least one character must follow it.
    if (fileName.rfind(".dltreat-", 0) == 0) return fileName.size() > 9;
    if (endsWith(fileName, ".new") || endsWith(fileName, ".new.zip")) return true;
    // Matches "<name>.new" followed by digits only, such as "treatmnt.aux.new1234". A name
    // starting with ".new" and one with nothing after ".new" are both refused here.
    const std::size_t at = fileName.rfind(".new");
    if (at == std::string::npos || at == 0 || at + 4 == fileName.size()) return false;
    return std::all_of(fileName.begin() + static_cast<long>(at) + 4, fileName.end(),
                       [](unsigned char c) { return std::isdigit(c); });
}

std::string pathInFolder(const std::string& folder, const std::string& fileName) {
    // '\\' on Windows and '/' elsewhere.
    constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
    if (folder.empty()) return fileName;
    // A folder ending in either '/' or the native separator gets no second separator.
    if (folder.back() == '/' || folder.back() == kSeparator) return folder + fileName;
    return folder + kSeparator + fileName;
}

bool isLeftoverTemporaryIn(const std::string& folder, const std::string& fileName) {
    if (isTemporaryName(fileName)) return isLeftoverTemporary(pathInFolder(folder, fileName));
    return isOlderTemporaryName(fileName);
}

Orphans findOrphans(const std::vector<std::string>& files, const std::vector<std::string>& indexCodes) {
    Orphans found;
    // The codes of each kind of patient file, sorted as the index codes are and walked beside them.
    std::vector<std::string_view> histories, comments, marked;
    for (const auto& f : files) {
        std::string_view code;
        if (patientFile(f, "hst", code))
            histories.push_back(code);
        else if (patientFile(f, "cmt", code))
            comments.push_back(code);
        else if (patientFile(f, "del", code))
            marked.push_back(code);
    }
    sortCodes(histories);
    sortCodes(comments);
    sortCodes(marked);
    const auto isMarked = [&](std::string_view code) {
        return std::binary_search(marked.begin(), marked.end(), code);
    };
    AscendingLookup inIndex(indexCodes);
    // A history without an index entry counts as interrupted when a ".del" mark exists, and as an
    // orphan otherwise.
    for (const std::string_view code : histories) {
        if (inIndex.has(code)) continue;
        (isMarked(code) ? found.interrupted : found.histories).emplace_back(code);
    }
    AscendingLookup withHistory(histories);
    // A second lookup over the index codes serves the comments' walk, separate from the one the
    // histories used.
    AscendingLookup commentInIndex(indexCodes);
    for (const std::string_view code : comments) {
        // A comment file is an orphan only if its code has neither a history file nor an index
        // entry.
        if (withHistory.has(code) || commentInIndex.has(code)) continue;
        (isMarked(code) ? found.interrupted : found.comments).emplace_back(code);
    }
    // The interrupted codes come from both walks, histories first, so they are sorted again as a
    // whole.
    std::sort(found.interrupted.begin(), found.interrupted.end());
    return found;
}

} // namespace kelvora::admin
