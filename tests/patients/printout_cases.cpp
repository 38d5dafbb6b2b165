/*
 * Builds the history-record fixtures for the printout tests, each case being a patient name, a
 * record list, an optional comment file and the number of prescription step lines. record() fills
 * one HistoryRecord with a fixed date and the given fields, and prescription() and application()
 * append whole groups of records to a slot. referring() points a record's payload into the comment
 * file by offset and length. printoutCases() assembles five cases: one record, a 70-record
 * history, a large three-slot history, texts at their longest, and long comments with and without
 * blanks.
 */
#include "printout_cases.h"

namespace kelvora::test {
namespace {

// Unset fields default to zero and the text to empty; value is narrowed to 16 bits, so anything
// above 65535 would wrap.
HistoryRecord record(int type, int slot, int number = 0, int count = 0, int section = 0, int value = 0,
                     const std::string& text = "") {
    HistoryRecord r;
    r.recordType = type;
    r.day = 28;
    r.month = 11;
    r.year = 2026;
    r.slot = slot;
    r.number = number;
    r.count = count;
    r.section = section;
    r.value = static_cast<std::uint16_t>(value);
    setPayloadText(r.payload, text);
    return r;
}

using Records = std::vector<HistoryRecord>;

// Appends four type-1 header records numbered 1 to 4 with count 4 in section 0, then one section-1
// record per step, numbered from 1 with count n and prefixed by three tabs. With the seven
// kEveryMode steps that is 4 + 7 = 11 records.
void prescription(Records& r, int slot, const std::string& a, const std::string& b, const std::string& c,
                  const std::vector<std::string>& steps) {
    const int n = static_cast<int>(steps.size());
    r.push_back(record(1, slot, 1, 4, 0, 7, a));
    r.push_back(record(1, slot, 2, 4, 0, 6, b));
    r.push_back(record(1, slot, 3, 4, 0, n, c));
    r.push_back(record(1, slot, 4, 4, 0, n, "knee.tut"));
    for (int j = 0; j < n; ++j)
        r.push_back(record(1, slot, j + 1, n, 1, 0, "\t\t\t" + steps[static_cast<std::size_t>(j)]));
}

// Always appends exactly two records, which is why the filling loops test size() + 2. Section 0
// carries factor 100 and the optional comment; section 1 carries value 1800 and payload number
// 123456.
void application(Records& r, int slot, int number, const std::string& comment = "") {
    HistoryRecord first = record(2, slot, number, 40, 0, 0, comment);
    first.factor = 100;
    r.push_back(first);
    HistoryRecord second = record(2, slot, number, 40, 1, 1800);
    setPayloadNumber(second.payload, 123456);
    r.push_back(second);
}

// Takes the record by value and returns the copy with the reference set; both numbers are narrowed
// to 32 bits.
HistoryRecord referring(HistoryRecord r, std::size_t offset, std::size_t length) {
    setCommentReference(r.payload, {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length)});
    return r;
}

const std::vector<std::string> kEveryMode = {
    "QX-I500 60 0 0 100 5000 5000 0 0 0 0",          // continuous
    "QX-R40 30 1 0 50 400 200 1000 50 0 0",          // modulated, sine
    "QX-R40 30 1 0 50 400 200 99999 50 1 0",         // square, a high frequency
    "QX-R40 30 1 0 50 400 200 250 25 2 0",           // triangle
    "QX-R40 3599 2 0 100 400 400 999999 999999 0 0", // pulsed, long times
    "QX-B50R 120 0 0 100 500 500 0 0 0 0",           // bi-colour, red
    "QX-B50I 120 2 0 100 500 500 250 750 0 0",       // bi-colour, infrared, pulsed
};

} // namespace

const char* const kPrintoutHeads =
    "QX-R40\n\t2.10\n\t1 3R 0 40 10\n\t0A 2C 0190 28\n\t1 1 AlGaInP 3 660 20 8 30 400\n"
    "QX-I500\n\t1.05\n\t2 3B 1 500 300\n\t0A 4C 1388 32\n\t2 1 InGaAs 5 980 40 12 36 2500\n"
    "QX-I0\n\t1.00\n\t1 3B 0 500 0\n\t0A 4C 1388 32\n\t2 1 InGaAs 5 980 40 12 36 2500\n"
    "QX-B50R\n\t1.00\n\t2 3R 1 2 50 50\n\t0A 5B 01F4 2A\n\t1 1 AlGaInP 3 650 20 8 30 250\n"
    "QX-B50I\n\t1.00\n\t2 3R 1 2 50 50\n\t0A 5B 01F4 2A\n\t1 1 GaAlAs 3 810 30 10 32 250\n";

std::vector<PrintoutCase> printoutCases() {
    std::vector<PrintoutCase> cases;
    {
        // A single type-0 record and no prescription, so no step lines are expected.
        PrintoutCase c{"one record", "Margaret Holloway", {record(0, 0, 0, 0, 0, 0, "first visit")}, "", 0};
        cases.push_back(c);
    }
    {
        PrintoutCase c{"70 records, every step mode", "Margaret Holloway", {record(0, 0)}, "", 0};
        prescription(c.records, 0, "Knee", "Tendinitis", "Acute", kEveryMode);
        c.steps = static_cast<int>(kEveryMode.size());
        // 1 + 11 = 12 records before this loop, which then adds 29 pairs and stops at exactly 70.
        // Every third application carries a comment.
        for (int a = 1; c.records.size() + 2 <= 70; ++a)
            application(c.records, 0, a, a % 3 == 0 ? "Less pain on the stairs since last week" : "");
        cases.push_back(c);
    }
    {
        // Three prescriptions add 33 records to the first one, making 34, and 21 expected steps.
        PrintoutCase c{"500 records in three slots", "Margaret Holloway", {record(0, 0)}, "", 0};
        for (int slot = 0; slot < 3; ++slot) {
            prescription(c.records, slot, "Shoulder", "Frozen shoulder", "Chronic", kEveryMode);
            c.steps += static_cast<int>(kEveryMode.size());
        }
        // Slots cycle 1, 2, 0, and numbers run through a % 60, so numbers repeat across slots.
        // Pairs stop at 498 records, and the type-3 record follows.
        for (int a = 1; c.records.size() + 2 <= 499; ++a) application(c.records, a % 3, a % 60, "Comment");
        c.records.push_back(record(3, 0));
        cases.push_back(c);
    }
    {
        // The longest texts the fields hold, in wide letters.
        const std::string wide(50, 'W');
        // 60 characters long, so substr(0, 59) drops only the last letter. wide + "123456789" is
        // also 59, and the patient name is 50.
        const std::string category = "WWWWWWWW MMMMMMMMMM Lateral epicondylitis with referred pain";
        PrintoutCase c{
            "long names", "Wilhelmina Maximiliana Worthington-Wolverhampton W", {record(0, 0)}, "", 0};
        prescription(c.records, 0, category.substr(0, 59), category.substr(0, 59), wide + "123456789",
                     {"QX-I500 60 0 0 100 5000 5000 0 0 0 0"});
        // The second prescription leaves its second and third texts empty, and each prescription
        // has one step, hence steps = 2.
        prescription(c.records, 1, std::string(59, 'M'), "", "",
                     {"QX-B50I 3600 2 0 100 9999 9999 999999 999999 0 0"});
        c.steps = 2;
        c.records.push_back(record(4, 0, 1, 1, 0, 0, std::string(59, 'W')));
        c.records.push_back(record(5, 0, 0, 0, 0, 0, std::string(59, 'M')));
        application(c.records, 0, 1, std::string(59, 'W'));
        cases.push_back(c);
    }
    {
        // spaced repeats a sentence until it reaches at least 4000 characters. solid is exactly
        // 4000 with no blank, an 'm' at every fifth index.
        std::string spaced, solid(4000, 'W');
        while (spaced.size() < 4000) spaced += "The knee was less swollen and she walked without her stick. ";
        for (std::size_t i = 0; i < solid.size(); i += 5) solid[i] = 'm';
        PrintoutCase c{"comments with and without blanks", "Margaret Holloway", {}, spaced + solid, 0};
        // The first record refers to the spaced half of the comment file.
        c.records.push_back(referring(record(0, 0), 0, spaced.size()));
        prescription(c.records, 0, "Knee", "Tendinitis", "Acute", {kEveryMode[0]});
        c.steps = 1;
        // This is built by hand rather than through application(), because its first record must
        // refer to the solid half by reference instead of carrying text.
        HistoryRecord app = record(2, 0, 1, 40, 0, 0);
        app.factor = 100;
        c.records.push_back(referring(app, spaced.size(), solid.size()));
        HistoryRecord dose = record(2, 0, 1, 40, 1, 1800);
        setPayloadNumber(dose.payload, 123456);
        c.records.push_back(dose);
        // A type-5 record refers to the whole file, both halves together.
        c.records.push_back(referring(record(5, 0), 0, spaced.size() + solid.size()));
        cases.push_back(c);
    }
    return cases;
}

} // namespace kelvora::test
