#include <gtest/gtest.h>

#include "admin/practice_check.h"
#include "admin_practice.h"

namespace kelvora::admin {
namespace {

using test::operator+;

std::string findingsText(const CheckReport& report) {
    std::string text;
    for (const Finding& f : report.findings)
        text += f.file + ":" + std::to_string(f.offset) + ": " + f.what + "\n";
    return text;
}

// A scheduled job may verify again and again in one process: each pass sees the files afresh.
TEST(PracticeCheck, RepeatedPassesAgree) {
    test::PatientFixture fx;
    test::writeWholePractice(fx);
    test::writeFile(fx.file("P1.hst"), test::historyBytes(test::wholeHistory()) + std::string(10, '\0'));
    const CheckReport first = checkPractice();
    const CheckReport second = checkPractice();
    EXPECT_EQ(findingsText(first), "patients/P1.hst:564: incomplete record at the end (10 of 70 bytes)\n");
    EXPECT_EQ(findingsText(second), findingsText(first));
    EXPECT_EQ(second.filesRead, first.filesRead);
}

// `patients` patients, one in ten with a comment in a comment file; no damage.
void writePatients(test::PatientFixture& fx, int patients) {
    HistoryRecord first = test::newPatientRecord();
    setCommentReference(first.payload, {0, 80});
    std::vector<PatientIndexEntry> entries;
    for (int i = 0; i < patients; ++i) {
        const std::string code = "P" + std::to_string(i);
        entries.push_back(test::makeEntry("Patient " + std::to_string(i), code));
        const bool comments = i % 10 == 0;
        test::writeFile(fx.file(code + ".hst"),
                        test::historyBytes(test::Records{comments ? first : test::newPatientRecord()} +
                                           test::loggedPrescription(0, "Knee", "Pain", "Acute", 3) +
                                           test::loggedApplication(0, 1, 6, 60, 2400, "fine")));
        if (comments) test::writeFile(fx.file(code + ".cmt"), std::string(80, 'c'));
    }
    test::writeFile(fx.file("patients.kvd"), test::indexBytes(entries));
}

// Forty patients: more histories than a pass held at once before, so a second pass reads over
// the memory the first one left behind.
TEST(PracticeCheck, RepeatedPassesWithCommentFiles) {
    for (int patients : {12, 40}) {
        test::PatientFixture fx;
        writePatients(fx, patients);
        const std::string once = findingsText(checkPractice());
        EXPECT_EQ(findingsText(checkPractice()), once) << patients << " patients";
        EXPECT_EQ(findingsText(checkPractice()), once) << patients << " patients";
        EXPECT_EQ(once, "treatmnt.kvd:-1: missing\nheadinfo.kvd:-1: missing\n") << patients << " patients";
    }
}

} // namespace
} // namespace kelvora::admin
