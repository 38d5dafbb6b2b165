#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvora {

// One patient of the index, and the in-memory current patient. Text fields are NUL-terminated
// Windows-1252; `details` packs the factors and the birth date.
struct PatientIndexEntry {
    char name[51] = {};
    char code[9] = {};
    std::uint32_t details = 0;

    int age() const { return field(0, 3); }
    int complexion() const { return field(3, 3); }
    int build() const { return field(6, 3); }
    int birthDay() const { return field(9, 5); }
    int birthYear() const { return field(16, 11); }
    int birthMonth() const { return field(27, 4); }
    void setAge(int v) { setField(0, 3, v); }
    void setComplexion(int v) { setField(3, 3, v); }
    void setBuild(int v) { setField(6, 3, v); }
    void setBirthDay(int v) { setField(9, 5, v); }
    void setBirthYear(int v) { setField(16, 11, v); }
    void setBirthMonth(int v) { setField(27, 4, v); }

    std::string nameText() const { return name; }
    std::string codeText() const { return code; }
    void setName(const std::string& text);
    void setCode(const std::string& text);

private:
    int field(int shift, int bits) const { return static_cast<int>((details >> shift) & ((1u << bits) - 1)); }
    void setField(int shift, int bits, int v) {
        const std::uint32_t mask = ((1u << bits) - 1) << shift;
        details = (details & ~mask) | ((static_cast<std::uint32_t>(v) << shift) & mask);
    }
};

inline constexpr std::size_t kIndexHeaderSize = 4;
inline constexpr std::size_t kIndexEntrySize = 64;
inline constexpr unsigned char kIndexVersion = 2;

void encodeIndexEntry(const PatientIndexEntry& entry, unsigned char out[kIndexEntrySize]);
// Text fields are always NUL-terminated afterwards, whatever the bytes held.
PatientIndexEntry decodeIndexEntry(const unsigned char in[kIndexEntrySize]);

} // namespace kelvora
