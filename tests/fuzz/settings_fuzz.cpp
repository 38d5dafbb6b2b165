// The settings file: any content reads without harm, a value written reads back as written
// (trimmed, one pair of quotes dropped) and every other key keeps its value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "platform/profile.h"
#include "scratch_file.h"

using namespace kelvora;

namespace {

// An ASCII-only case-insensitive compare, used to match the written section and key whatever case
// the file spells them in.
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

// Section and key names as a reader of the file would take them (a few, enough to compare).
std::vector<std::pair<std::string, std::string>> keysIn(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> keys;
    std::string section;
    std::size_t s = 0;
    // At most 16 keys are collected, which bounds the reads below.
    while (s < text.size() && keys.size() < 16) {
        std::size_t e = text.find('\n', s);
        if (e == std::string::npos) e = text.size();
        const std::string line = trim(text.substr(s, e - s));
        s = e + 1;
        // A line starting with '[' that holds a ']' sets the section to the trimmed text between
        // them; later key lines belong to it.
        if (!line.empty() && line[0] == '[' && line.find(']') != std::string::npos) {
            section = trim(line.substr(1, line.find(']') - 1));
        } else if (!line.empty() && line[0] != ';' && line.find('=') != std::string::npos) {
            keys.emplace_back(section, trim(line.substr(0, line.find('='))));
        }
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first bytes up to a NUL are the value to write; the rest is the file.
    const std::string all(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = all.find('\0');
    // With no NUL, the value is empty and the whole input is the file.
    std::string value = all.substr(0, nul == std::string::npos ? 0 : nul);
    const std::string text = nul == std::string::npos ? all : all.substr(nul + 1);

    const ScratchFile scratch("kelvora-fuzz-settings-", text);
    const std::string& path = scratch.path();
    if (path.empty()) return 0;
    const auto keys = keysIn(text);
    std::vector<std::string> before;
    for (const auto& [section, key] : keys)
        before.push_back(profile::readString(path, section, key, "\x01", 4096));
    // Only checks that reading an integer from arbitrary content completes; the result is not
    // used.
    profile::readInt(path, "serial interface", "port", 7);

    // A value holding CR or LF must be refused, and writeString must report success exactly when
    // it is not.
    const bool refused = value.find_first_of("\r\n") != std::string::npos;
    FUZZ_CHECK(profile::writeString(path, "Kelvora Fuzz", "Value", value) != refused);
    if (!refused) {
        std::string expected = trim(value);
        if (expected.size() >= 2 && expected.front() == '"' && expected.back() == '"')
            expected = expected.substr(1, expected.size() - 2);
        // The section and key are read back in a different case than they were written in, so
        // lookup must ignore case.
        FUZZ_CHECK(profile::readString(path, "kelvora fuzz", "VALUE", "", 4096) == expected);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto& [section, key] = keys[i];
            // The written key is skipped, since its value is expected to change; every other key
            // must read back unchanged.
            if (sameName(section, "Kelvora Fuzz") && sameName(key, "Value")) continue;
            FUZZ_CHECK(profile::readString(path, section, key, "\x01", 4096) == before[i]);
        }
    }
    return 0;
}
