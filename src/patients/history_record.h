#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvora {

inline constexpr std::size_t kHistoryHeaderSize = 4;
inline constexpr std::size_t kHistoryRecordSize = 70;
inline constexpr std::size_t kOldHistoryRecordSize = 56;
inline constexpr std::size_t kPayloadSize = 60;
inline constexpr unsigned char kHistoryVersion = 2;
// Longest text a payload holds inline, before its NUL.
inline constexpr std::size_t kInlineTextMax = 59;

enum RecordType : int {
    NewPatientRecord = 0,
    PrescriptionRecord = 1,
    ApplicationRecord = 2,
    CompletedRecord = 3,
    FactorsChangedRecord = 4,
    UnitCommentRecord = 5,
};

using Payload = std::array<unsigned char, kPayloadSize>;

// One record of a patient's history file, with its bit fields unpacked. Encoding keeps only the
// bits each field has (a larger number or count keeps its low 6 bits).
struct HistoryRecord {
    int recordType = 0; // 7 bits
    int month = 0;      // 4 bits, 0 = January
    int day = 0;        // 5 bits
    int year = 0;       // 11 bits
    int slot = 0;       // 5 bits, 0 = A
    int number = 0;     // 6 bits
    int count = 0;      // 6 bits
    int section = 0;    // 4 bits, 0 = heading
    std::uint16_t value = 0;
    std::uint16_t factor = 0;
    Payload payload{};
};

// Only the fields that scans look at, read without copying the payload.
struct RecordKey {
    int recordType = 0;
    int slot = 0;
    int number = 0;
    int count = 0;
    int section = 0;
};
inline RecordKey recordKey(const unsigned char* raw) {
    const unsigned stamp = raw[0] | (raw[1] << 8);
    const unsigned yearSlot = raw[2] | (raw[3] << 8);
    const unsigned sequence = raw[4] | (raw[5] << 8);
    return {static_cast<int>(stamp & 0x7F), static_cast<int>(yearSlot >> 11),
            static_cast<int>(sequence & 0x3F), static_cast<int>((sequence >> 6) & 0x3F),
            static_cast<int>(sequence >> 12)};
}

void encodeHistoryRecord(const HistoryRecord& record, unsigned char out[kHistoryRecordSize]);
HistoryRecord decodeHistoryRecord(const unsigned char in[kHistoryRecordSize]);

// The payload as text: the bytes before the first NUL (at most 60).
std::string payloadText(const Payload& payload);
// Text cut to 59 characters, NUL-terminated, rest cleared.
void setPayloadText(Payload& payload, const std::string& text);

// A reference to a comment kept in the comment file.
struct CommentReference {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};
bool isCommentReference(const Payload& payload);
CommentReference commentReference(const Payload& payload);
void setCommentReference(Payload& payload, CommentReference reference);

// Bytes 0-3 as a little-endian 32-bit number (the applied energy density of an application).
std::uint32_t payloadNumber(const Payload& payload);
void setPayloadNumber(Payload& payload, std::uint32_t value);

} // namespace kelvora
