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

TEST(PracticeCheck, RepeatedPassesWithCommentFiles) {
    test::PatientFixture fx;
    HistoryRecord first = test::newPatientRecord();
    setCommentReference(first.payload, {0, 80});
    std::vector<PatientIndexEntry> entries;
    for (int i = 0; i < 12; ++i) {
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
    const std::string once = findingsText(checkPractice());
    EXPECT_EQ(findingsText(checkPractice()), once);
    EXPECT_EQ(once, "treatmnt.kvd:-1: missing\nheadinfo.kvd:-1: missing\n");
}

} // namespace
} // namespace kelvora::admin
