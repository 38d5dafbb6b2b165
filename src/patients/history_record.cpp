/*
 * Packs a history record into its 70-byte little-endian form and unpacks it again. It also reads
 * and writes what a 60-byte payload can hold: NUL-ended text, a comment reference, or a 32-bit
 * number. Bytes 0-5 hold three 16-bit words of bit fields, bytes 6-9 hold the value and factor,
 * and bytes 10-69 hold the payload byte for byte. Encoding and decoding use the same widths and
 * shifts, so a record whose fields fit their widths reads back unchanged.
 */
#include "patients/history_record.h"

#include <cstring>

namespace kelvora {
namespace {

void put16(unsigned char* at, unsigned v) {
    at[0] = static_cast<unsigned char>(v & 0xFF);
    at[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

unsigned get16(const unsigned char* at) {
    return at[0] | (static_cast<unsigned>(at[1]) << 8);
}

void put32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t get32(const unsigned char* at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return v;
}

// Masks v to its width before shifting, so a field that is too large cannot spill into its
// neighbour: a number of 70 keeps 70 & 63 = 6.
unsigned bits(int v, int width, int shift) {
    return (static_cast<unsigned>(v) & ((1u << width) - 1)) << shift;
}

int field(unsigned word, int width, int shift) {
    return static_cast<int>((word >> shift) & ((1u << width) - 1));
}

} // namespace

void encodeHistoryRecord(const HistoryRecord& r, unsigned char out[kHistoryRecordSize]) {
    // For example, recordType 3, month 4 and day 15 give 3 | 4<<7 | 15<<11 = 31235, stored as
    // bytes 0x03 and 0x7A.
    put16(out, bits(r.recordType, 7, 0) | bits(r.month, 4, 7) | bits(r.day, 5, 11));
    put16(out + 2, bits(r.year, 11, 0) | bits(r.slot, 5, 11));
    put16(out + 4, bits(r.number, 6, 0) | bits(r.count, 6, 6) | bits(r.section, 4, 12));
    put16(out + 6, r.value);
    put16(out + 8, r.factor);
    std::memcpy(out + 10, r.payload.data(), kPayloadSize);
}

HistoryRecord decodeHistoryRecord(const unsigned char in[kHistoryRecordSize]) {
    HistoryRecord r;
    const unsigned stamp = get16(in);
    const unsigned yearSlot = get16(in + 2);
    const unsigned sequence = get16(in + 4);
    r.recordType = field(stamp, 7, 0);
    r.month = field(stamp, 4, 7);
    r.day = field(stamp, 5, 11);
    r.year = field(yearSlot, 11, 0);
    r.slot = field(yearSlot, 5, 11);
    r.number = field(sequence, 6, 0);
    r.count = field(sequence, 6, 6);
    r.section = field(sequence, 4, 12);
    r.value = static_cast<std::uint16_t>(get16(in + 6));
    r.factor = static_cast<std::uint16_t>(get16(in + 8));
    std::memcpy(r.payload.data(), in + 10, kPayloadSize);
    return r;
}

std::string payloadText(const Payload& payload) {
    std::size_t n = 0;
    while (n < kPayloadSize && payload[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(payload.data()), n);
}

void setPayloadText(Payload& payload, const std::string& text) {
    payload.fill(0);
    // After the clear, at most 59 bytes are copied, so byte 59 stays 0 and the text always ends in
    // a NUL.
    std::memcpy(payload.data(), text.data(), text.size() < kInlineTextMax ? text.size() : kInlineTextMax);
}

bool isCommentReference(const Payload& payload) {
    return payload[0] == 1;
}

CommentReference commentReference(const Payload& payload) {
    return {get32(payload.data() + 1), get32(payload.data() + 5)};
}

// Byte 0 set to 1 marks the reference; bytes 1-4 hold the offset and bytes 5-8 the length, both
// little-endian; the rest is cleared.
void setCommentReference(Payload& payload, CommentReference reference) {
    payload.fill(0);
    payload[0] = 1;
    put32(payload.data() + 1, reference.offset);
    put32(payload.data() + 5, reference.length);
}

std::uint32_t payloadNumber(const Payload& payload) {
    return get32(payload.data());
}

// Only bytes 0-3 are written; the rest of the payload keeps what it held.
void setPayloadNumber(Payload& payload, std::uint32_t value) {
    put32(payload.data(), value);
}

} // namespace kelvora
