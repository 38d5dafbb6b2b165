/*
 * Parses the embedded string data once into an id-to-text map, converting each entry from UTF-8 to
 * Windows-1252. LoadString and hasString look ids up in that map.
 */
#include "shell/string_table.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>

#include "platform/cp1252.h"

extern const unsigned char kStringTableData[];
extern const std::size_t kStringTableDataSize;

namespace kelvora {
namespace {

// resources/strings.txt: "id<TAB>text" per line, UTF-8, with \n \t \r \\ escapes; '#' starts a comment.
std::string unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A lone backslash at the very end is kept as is.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        if (c == 'n' || c == 't' || c == 'r' || c == '\\') {
            // For example, `\n` becomes a newline and `\\` a single backslash.
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        } else {
            // No escape: a path's separator ("patients\, ") stays as written.
            out += '\\';
            out += c;
        }
    }
    return out;
}

const std::unordered_map<int, std::string>& table() {
    // Built on the first call; a function-local static is initialised exactly once, even with
    // concurrent callers, which lets lookups run from any thread.
    static const std::unordered_map<int, std::string> kStrings = [] {
        std::unordered_map<int, std::string> map;
        const std::string_view all(reinterpret_cast<const char*>(kStringTableData), kStringTableDataSize);
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find('\n', start);
            // A last line with no newline still counts.
            if (end == std::string_view::npos) end = all.size();
            std::string_view line = all.substr(start, end - start);
            start = end + 1;
            // A CR before the newline is dropped, so CRLF line ends work.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty() || line[0] == '#') continue;
            const size_t tab = line.find('\t');
            // Lines without a tab are skipped.
            if (tab == std::string_view::npos) continue;
            int id = 0;
            // Decimal digits before the tab, e.g. "12" gives 1*10+2 = 12.
            for (char c : line.substr(0, tab)) id = id * 10 + (c - '0');
            // A later line with the same id replaces the earlier one.
            map[id] = utf8ToCp1252(unescape(line.substr(tab + 1)));
        }
        return map;
    }();
    return kStrings;
}

} // namespace

std::string LoadString(int id) {
    const auto& t = table();
    const auto it = t.find(id);
    // Missing ids give an empty string.
    return it == t.end() ? std::string() : it->second;
}

bool hasString(int id) {
    return table().count(id) != 0;
}

} // namespace kelvora
