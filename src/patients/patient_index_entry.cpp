/*
 * Converts patient index entries to and from their 64-byte form on disk: the 51 name bytes, the 9
 * code bytes, then the 4-byte details word stored lowest byte first.
 */
#include "patients/patient_index_entry.h"

#include <cstring>

namespace kelvora {
namespace {

// Zeroes the whole field, then copies at most size - 1 bytes, so the last byte stays NUL; a
// 60-character name keeps its first 50 characters.
void copyText(char* field, std::size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size() < size - 1 ? text.size() : size - 1);
}

} // namespace

void PatientIndexEntry::setName(const std::string& text) {
    copyText(name, sizeof name, text);
}
void PatientIndexEntry::setCode(const std::string& text) {
    copyText(code, sizeof code, text);
}

void encodeIndexEntry(const PatientIndexEntry& entry, unsigned char out[kIndexEntrySize]) {
    std::memcpy(out, entry.name, 51);
    std::memcpy(out + 51, entry.code, 9);
    // Byte 60 gets the lowest eight bits of details and byte 63 the highest.
    for (int i = 0; i < 4; ++i) out[60 + i] = static_cast<unsigned char>(entry.details >> (8 * i));
}

PatientIndexEntry decodeIndexEntry(const unsigned char in[kIndexEntrySize]) {
    PatientIndexEntry e;
    std::memcpy(e.name, in, 51);
    std::memcpy(e.code, in + 51, 9);
    // Forced NULs keep a record full of non-zero bytes from yielding unterminated text.
    e.name[50] = '\0';
    e.code[8] = '\0';
    e.details = 0;
    for (int i = 0; i < 4; ++i) e.details |= static_cast<std::uint32_t>(in[60 + i]) << (8 * i);
    return e;
}

} // namespace kelvora
