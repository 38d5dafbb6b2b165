// Patient index entries and history records: any bytes decode, and decode, encode, decode is
// stable (text fields stay NUL-terminated).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_check.h"
#include "patients/history_record.h"
#include "patients/patient_index_entry.h"

using namespace kelvora;

namespace {

// Compares every decoded field, payload included, so a round trip that changes any byte-level
// value is caught.
bool sameRecord(const HistoryRecord& a, const HistoryRecord& b) {
    return a.recordType == b.recordType && a.month == b.month && a.day == b.day && a.year == b.year &&
           a.slot == b.slot && a.number == b.number && a.count == b.count && a.section == b.section &&
           a.value == b.value && a.factor == b.factor && a.payload == b.payload;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The same leading bytes feed both decoders, each only when the input holds at least one
    // record's worth.
    if (size >= kIndexEntrySize) {
        const PatientIndexEntry first = decodeIndexEntry(data);
        // The decoder must leave a NUL inside each text array even when the input bytes have none.
        FUZZ_CHECK(std::memchr(first.name, '\0', sizeof first.name) != nullptr);
        FUZZ_CHECK(std::memchr(first.code, '\0', sizeof first.code) != nullptr);
        unsigned char raw[kIndexEntrySize];
        encodeIndexEntry(first, raw);
        const PatientIndexEntry again = decodeIndexEntry(raw);
        // Name and code are compared as text, so bytes after the terminator may differ between the
        // two decodes.
        FUZZ_CHECK(again.nameText() == first.nameText() && again.codeText() == first.codeText() &&
                   again.details == first.details);
    }
    if (size >= kHistoryRecordSize) {
        const HistoryRecord first = decodeHistoryRecord(data);
        unsigned char raw[kHistoryRecordSize];
        encodeHistoryRecord(first, raw);
        FUZZ_CHECK(sameRecord(decodeHistoryRecord(raw), first));
        // The key read straight from the raw bytes must agree with the full decode on every field
        // it carries.
        const RecordKey key = recordKey(data);
        FUZZ_CHECK(key.recordType == first.recordType && key.slot == first.slot &&
                   key.number == first.number && key.count == first.count && key.section == first.section);
        FUZZ_CHECK(payloadText(first.payload).size() <= kPayloadSize);
    }
    return 0;
}
