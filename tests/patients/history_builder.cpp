/*
 * Builds history record sequences the way the logger writes them and installs them as patient P1's
 * open history, for the list tests. loggedPrescription and loggedApplication return record vectors
 * that operator+ joins in order. openHistory writes them after the four-byte header, replaces
 * P1.hst and opens it through the fixture's session.
 */
#include "history_builder.h"

#include "patients/patient_session.h"

namespace kelvora::test {

// Takes the left side by value, so the result is built in that copy and chains as Records{...} + a
// + b.
Records operator+(Records a, const Records& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Records loggedPrescription(int slot, const std::string& a, const std::string& b, const std::string& c,
                           int steps) {
    Records r;
    // Headings 1 to 3 carry repeat days 7, recommended count 6 and the step count; the fourth
    // names the tutor link.
    r.push_back(makeRecord(1, slot, 1, 4, 0, 7, a));
    r.push_back(makeRecord(1, slot, 2, 4, 0, 6, b));
    r.push_back(makeRecord(1, slot, 3, 4, 0, steps, c));
    r.push_back(makeRecord(1, slot, 4, 4, 0, steps, "knee.tut"));
    // Step j lasts 60·j seconds, so two steps give 60 and 120. Section 1 marks them as steps
    // rather than headings.
    for (int j = 1; j <= steps; ++j)
        r.push_back(makeRecord(1, slot, j, steps, 1, 0,
                               "\t\t\tQX-I500 " + std::to_string(60 * j) + " 0 0 100 5000 5000 0 0 0 0"));
    return r;
}

Records loggedApplication(int slot, int number, int count, unsigned seconds, std::uint32_t dose,
                          const std::string& comment, int factor) {
    HistoryRecord first = makeRecord(2, slot, number, count, 0, 0, comment);
    // The factor goes only on the first record; the view scales step durations by it as a
    // percentage, so 120 turns 60 s into 72 s.
    first.factor = static_cast<std::uint16_t>(factor);
    HistoryRecord second = makeRecord(2, slot, number, count, 1, static_cast<int>(seconds));
    setPayloadNumber(second.payload, dose);
    return {first, second};
}

HistoryRecord newPatientRecord(const std::string& comment) {
    return makeRecord(0, 0, 0, 0, 0, 0, comment);
}

void openHistory(PatientFixture& fx, const Records& records) {
    // Built with an explicit length because the zero bytes would end a plain C-string literal.
    std::string bytes("\x02\x46\0\0", 4);
    for (const HistoryRecord& r : records) bytes += recordBytes(r);
    fx.session.closePatientFile(); // a held history cannot be written over on Windows
    writeFile(fx.file("P1.hst"), bytes);
    PatientIndexEntry e = makeEntry("Margaret Holloway", "P1");
    e.setBirthMonth(2);
    e.setBirthDay(14);
    fx.session.currentPatient() = e;
    fx.session.openPatient("P1");
}

} // namespace kelvora::test
