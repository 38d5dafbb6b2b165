/*
 * Orders patient names by a folded key first and, where the keys tie, by their raw bytes. folded
 * builds the key one byte at a time. A byte mapped by the switch or the table becomes one or two
 * base letters, an ASCII capital becomes lower case, and any other byte is kept as it is.
 */
#include "patients/name_order.h"

#include <tuple>

namespace kelvora {
namespace {

// The base letters of the Windows-1252 characters from 0xC0 on ("" where there is none).
const char* const kLatinBase[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",  //
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss", //
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",  //
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",
};

std::string folded(const std::string& text) {
    std::string key;
    key.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const char* base = nullptr;
        switch (c) {
        case 0x8A:
        case 0x9A:
            base = "s";
            break;
        case 0x8C:
        case 0x9C:
            base = "oe";
            break;
        case 0x8E:
        case 0x9E:
            base = "z";
            break;
        case 0x9F:
            base = "y";
            break;
        default:
            // An empty table entry leaves the byte unchanged rather than dropping it.
            if (c >= 0xC0 && *kLatinBase[c - 0xC0]) base = kLatinBase[c - 0xC0];
        }
        if (base)
            key += base;
        else
            key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : ch;
    }
    return key;
}

} // namespace

bool readsBefore(const std::string& a, const std::string& b) {
    const std::string ka = folded(a);
    const std::string kb = folded(b);
    // The raw texts break ties between equal keys, so "Smith" reads before "smith" because 'S' is
    // 0x53 and 's' is 0x73.
    return std::tie(ka, a) < std::tie(kb, b);
}

} // namespace kelvora
