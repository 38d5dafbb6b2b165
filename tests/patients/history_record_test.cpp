/*
 * Tests the 70-byte history record encoding, its text and comment-reference payloads, and the date
 * helpers used to stamp and print records. recordFrom reads the record at an index after a 4-byte
 * file header, so a lone record is prefixed with four bytes before it is read back.
 */
#include <gtest/gtest.h>

#include "patient_fixture.h"
#include "patients/history_dates.h"
#include "patients/history_record.h"
#include "platform/clock.h"

using namespace kelvora;
using namespace kelvora::test;

TEST(HistoryRecord, BitFieldsRoundTripAtTheirLimits) {
    HistoryRecord high;
    high.recordType = 127;
    high.month = 15;
    high.day = 31;
    high.year = 2047;
    high.slot = 31;
    high.number = 63;
    high.count = 63;
    high.section = 15;
    high.value = 0xFFFF;
    high.factor = 0xFFFF;
    high.payload.fill(0xEE);
    const std::string raw = recordBytes(high);
    EXPECT_EQ(raw.substr(0, 10), std::string(10, '\xFF'));
    const HistoryRecord back = recordFrom(std::string(4, '\0') + raw, 0);
    EXPECT_EQ(recordBytes(back), raw);

    HistoryRecord low;
    EXPECT_EQ(recordBytes(low), std::string(70, '\0'));

    // Each field in its own bits: type 1, month 11, day 5 / year 2014, slot 2 / number 3, count 6, section 1.
    const HistoryRecord mixed = makeRecord(1, 2, 3, 6, 1, 0x1234);
    HistoryRecord dated = mixed;
    dated.month = 11;
    const std::string m = recordBytes(dated);
    // The first ten bytes are five little-endian 16-bit words. They hold the type in 7 bits with
    // month and day above it; the year in 11 bits with slot above; number and count in 6 bits each
    // with section above; then value and factor.
    const unsigned stamp = 1u | (11u << 7) | (5u << 11);
    const unsigned yearSlot = 2014u | (2u << 11);
    const unsigned sequence = 3u | (6u << 6) | (1u << 12);
    const unsigned expected[5] = {stamp, yearSlot, sequence, 0x1234, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(static_cast<unsigned char>(m[2 * i]) | (static_cast<unsigned char>(m[2 * i + 1]) << 8),
                  expected[i])
            << i;
    }
}

TEST(HistoryRecord, SixBitFieldsKeepOnlyTheirLowBits) {
    // Only the low six bits survive: 65 & 63 = 1 and 70 & 63 = 6.
    HistoryRecord r = makeRecord(2, 0, 65, 70);
    const HistoryRecord back = recordFrom(std::string(4, '\0') + recordBytes(r), 0);
    EXPECT_EQ(back.number, 1);
    EXPECT_EQ(back.count, 6);
}

TEST(HistoryRecord, PayloadForms) {
    Payload p{};
    setPayloadText(p, std::string(80, 'x'));
    EXPECT_EQ(payloadText(p), std::string(59, 'x'));
    // Text is cut to 59 characters and followed by a zero byte.
    EXPECT_EQ(p[59], 0);
    setCommentReference(p, {0x01020304, 65});
    EXPECT_TRUE(isCommentReference(p));
    // The offset is stored little-endian from byte 1, and the length at byte 5.
    EXPECT_EQ(p[1], 0x04);
    EXPECT_EQ(p[4], 0x01);
    EXPECT_EQ(p[5], 65);
    EXPECT_EQ(commentReference(p).offset, 0x01020304u);
    EXPECT_EQ(commentReference(p).length, 65u);
}

TEST(HistoryDates, DateText) {
    // Months count from 0. The last argument picks the form: 0 full name, 1 short, 2 full with a
    // two-digit year, 3 short with a two-digit year. A month out of range prints no name.
    EXPECT_EQ(dateText(0, 5, 2014, 1), "Jan  5, 2014");
    EXPECT_EQ(dateText(0, 5, 2014, 3), "Jan  5, 14");
    EXPECT_EQ(dateText(0, 5, 2014, 0), "January  5, 2014");
    EXPECT_EQ(dateText(11, 25, 1999, 2), "December 25, 99");
    EXPECT_EQ(dateText(12, 5, 2014, 1), "  5, 2014");
}

TEST(HistoryDates, LocalDateNowCanLookAhead) {
    setClock([] {
        LocalTime t;
        t.year = 2013;
        t.month = 12;
        t.day = 31;
        t.hour = 23;
        t.minute = 50;
        return t;
    });
    const LocalDate now = localDateNow();
    // The clock's month 12 becomes 11, and 23:50 becomes hour 11 in the afternoon.
    EXPECT_EQ(now.hour, 11);
    EXPECT_TRUE(now.afternoon);
    EXPECT_EQ(now.month, 11);
    // Twenty minutes after 23:50 on the last day of the year rolls over to 00:10 on January 1,
    // shown as hour 12 and not afternoon.
    const LocalDate later = localDateNow(20);
    EXPECT_EQ(later.year, 2014);
    EXPECT_EQ(later.month, 0);
    EXPECT_EQ(later.day, 1);
    EXPECT_EQ(later.hour, 12);
    EXPECT_FALSE(later.afternoon);
    EXPECT_EQ(later.minute, 10);
    // Clears the injected clock so that later tests are not held to this time.
    setClock({});
}
