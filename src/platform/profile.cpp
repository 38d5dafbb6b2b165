#include "platform/profile.h"

#include "platform/file_replace.h"
#include "platform/file_stamp.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace kelvora::profile {
namespace {

// The last file read, kept until it changes: settings are read key by key, many at a start.
struct ProfileState {
    std::mutex m;
    std::string file;
    FileStamp stamp;
    bool exists = false;
    bool crlf = true;
    // False while the file's time is too close to the read to tell a later change in the same
    // tick of the file system's clock; the file is then read at every look, as without a cache.
    bool settled = false;
    std::vector<std::string> lines;
};

// Process-wide: the process has one settings file, read from every layer and thread. One cache
// and one writers' lock make a write visible to the very next read everywhere; a second cache of
// the same file could answer from its old copy when a rewrite lands within one tick of the clock.
ProfileState& state() {
    static ProfileState s;
    return s;
}

std::mutex& fileMutex() {
    return state().m;
}

// A line break or a NUL would end the line early and start another key (or section) of its own.
bool writable(const std::string& text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Lines of the file; `crlf` tells which line end the file uses (CRLF for a new file).
std::vector<std::string> readLines(const std::string& file, bool& exists, bool& crlf) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    exists = static_cast<bool>(in);
    crlf = true;
    if (!exists) return lines;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string all = ss.str();
    bool sawLf = false, sawCrlf = false;
    size_t start = 0;
    while (start < all.size()) {
        size_t nl = all.find('\n', start);
        std::string line = all.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (nl != std::string::npos) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
                sawCrlf = true;
            } else {
                sawLf = true;
            }
        }
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    crlf = sawCrlf || !sawLf;
    return lines;
}

std::optional<std::string> sectionName(const std::string& line) {
    const std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    const auto close = t.find(']');
    if (close == std::string::npos) return std::nullopt;
    return trim(t.substr(1, close - 1));
}

// Key and value of a "key=value" line; nothing for comments and other lines.
bool splitKey(const std::string& line, std::string& key, std::string& value) {
    const std::string t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    const auto eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = trim(t.substr(0, eq));
    value = trim(t.substr(eq + 1));
    return true;
}

// The file's lines, read again only when the file has changed since the last read.
const std::vector<std::string>& currentLines(const std::string& file) {
    ProfileState& s = state();
    FileStamp now;
    const bool present = fileStampOf(file, now);
    if (s.settled && s.file == file && present == s.exists && (!present || now == s.stamp)) return s.lines;
    const auto readAt =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    s.file = file;
    s.lines = readLines(file, s.exists, s.crlf);
    // The stamp taken before the read: a change during the read shows at the next look.
    s.stamp = now;
    s.exists = s.exists && present;
    s.settled = !present || readAt - now.modifiedSeconds >= 2;
    return s.lines;
}

std::optional<std::string> lookup(const std::string& file, const std::string& section,
                                  const std::string& key) {
    std::lock_guard lock(fileMutex());
    const auto& lines = currentLines(file);
    bool inSection = false;
    for (const auto& line : lines) {
        if (auto name = sectionName(line)) {
            inSection = sameName(*name, section);
            continue;
        }
        std::string k, v;
        if (inSection && splitKey(line, k, v) && sameName(k, key)) return v;
    }
    return std::nullopt;
}

} // namespace

std::string readString(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& fallback, std::size_t maxLen) {
    std::string value = fallback;
    if (auto found = lookup(file, section, key)) {
        value = std::move(*found);
        // A value may be quoted to keep blanks at its ends; one pair of matching quotes is dropped.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
    }
    if (value.size() > maxLen) value.resize(maxLen);
    return value;
}

int readInt(const std::string& file, const std::string& section, const std::string& key, int fallback) {
    const auto value = lookup(file, section, key);
    if (!value) return fallback;
    const std::string& v = *value;
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
    long long n = 0;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') {
        n = n * 10 + (v[i++] - '0');
        if (n > 0x7fffffffLL) n = 0x7fffffffLL;
    }
    return static_cast<int>(negative ? -n : n);
}

bool writeString(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value) {
    if (!writable(section) || !writable(key) || !writable(value)) {
        errno = EINVAL;
        return false;
    }
    std::lock_guard lock(fileMutex());
    bool exists = false, crlf = true;
    auto lines = readLines(file, exists, crlf);
    if (!lines.empty() && lines.back().empty()) lines.pop_back(); // the final line end
    const std::string entry = key + "=" + value;

    bool inSection = false, done = false;
    std::optional<size_t> lastInSection; // last non-blank line of the matching section
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        if (auto name = sectionName(lines[i])) {
            if (inSection) break;
            inSection = sameName(*name, section);
            if (inSection) lastInSection = i;
            continue;
        }
        if (!inSection) continue;
        std::string k, v;
        if (splitKey(lines[i], k, v) && sameName(k, key)) {
            lines[i] = entry;
            done = true;
        } else if (!trim(lines[i]).empty()) {
            lastInSection = i;
        }
    }
    if (!done) {
        if (lastInSection) {
            lines.insert(lines.begin() + static_cast<long>(*lastInSection) + 1, entry);
        } else {
            lines.push_back("[" + section + "]");
            lines.push_back(entry);
        }
    }

    const std::string eol = crlf ? "\r\n" : "\n";
    std::string text;
    for (const auto& l : lines) text += l + eol;

    // Read again at the next look: a file replaced twice within one tick of the clock could come
    // back with the same inode, size and times.
    state().file.clear();
    // Not flushed to disk: settings are written often, and the rename alone keeps the file whole.
    if (const int error = replaceFileContent(file, text, false)) {
        errno = error;
        return false;
    }
    return true;
}

bool writeInt(const std::string& file, const std::string& section, const std::string& key, int value) {
    return writeString(file, section, key, std::to_string(value));
}

} // namespace kelvora::profile
