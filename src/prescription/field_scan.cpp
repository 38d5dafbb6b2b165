/*
 * Reads a string as blank-separated fields, from a start position on. Each read first skips
 * blanks. After the first failed read, failed_ stays set and every later read returns false
 * without moving or writing its output.
 */
#include "prescription/field_scan.h"

#include <algorithm>

namespace kelvora {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Stops at the end of the text or at the first character that isBlank rejects.
void FieldScanner::skipSpace() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
}

bool FieldScanner::number(std::uint32_t& out) {
    if (failed_) return false;
    skipSpace();
    // A field must start with a digit: a sign, a letter or the end of the text fails the read and
    // leaves the position at that character.
    if (pos_ >= text_.size() || text_[pos_] < '0' || text_[pos_] > '9') {
        failed_ = true;
        return false;
    }
    std::uint32_t v = 0;
    // Reading stops at the first non-digit, so "12abc" gives 12 and leaves the position on the
    // 'a'.
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
        v = v * 10u + static_cast<std::uint32_t>(text_[pos_++] - '0');
    out = v;
    return true;
}

bool FieldScanner::word(std::string& out, std::size_t keep) {
    if (failed_) return false;
    skipSpace();
    if (pos_ >= text_.size()) {
        failed_ = true;
        return false;
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !isBlank(text_[pos_])) ++pos_;
    // The position moves past the whole word, but only its first `keep` bytes are stored; with
    // keep 3, "ABCDE" gives "ABC".
    out.assign(text_, start, std::min(pos_ - start, keep));
    return true;
}

} // namespace kelvora
