/*
 * Fills one HistoryRecord from the given fields, with a fixed day and year, the value narrowed to
 * 16 bits and the text put in the payload.
 */
#include "history_records.h"

namespace kelvora::test {

HistoryRecord historyRecord(int type, int slot, int number, int count, int section, int value,
                            const std::string& text) {
    HistoryRecord r;
    r.recordType = type;
    r.day = 5;
    r.year = 2014;
    r.slot = slot;
    r.number = number;
    r.count = count;
    r.section = section;
    r.value = static_cast<std::uint16_t>(value);
    setPayloadText(r.payload, text);
    return r;
}

} // namespace kelvora::test
