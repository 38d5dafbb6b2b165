#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Reads white-space separated fields the way the stored head and catalogue lines are read: once
// a field fails (a number that does not start with a digit), every later field is left as it was.
namespace kelvora {

class FieldScanner {
public:
    explicit FieldScanner(const std::string& text, std::size_t position = 0) : text_(text), pos_(position) {}

    // Unsigned decimal; the value wraps modulo 2^32.
    bool number(std::uint32_t& out);
    template <typename T> bool number16(T& out) {
        std::uint32_t v = 0;
        if (!number(v)) return false;
        out = static_cast<T>(v);
        return true;
    }
    // One word of at most `keep` bytes; the rest of the word is skipped.
    bool word(std::string& out, std::size_t keep);
    bool failed() const { return failed_; }
    std::size_t position() const { return pos_; }

private:
    void skipSpace();
    const std::string& text_;
    std::size_t pos_;
    bool failed_ = false;
};

bool isBlank(char c);

} // namespace kelvora
