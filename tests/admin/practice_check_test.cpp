#include <gtest/gtest.h>

#include "admin/practice_check.h"
#include "admin_practice.h"
#include "patients/patient_session.h"
#include "platform/shared_file.h"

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
    EXPECT_EQ(findingsText(first),
              test::onThisSystem("patients/P1.hst:564: incomplete record at the end (10 of 70 bytes)\n"));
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

// A code or a name listed a second time among many entries: each is reported where it stands
// again, the code with where it was first.
TEST(PracticeCheck, CodesAndNamesListedTwiceAreReported) {
    test::PatientFixture fx;
    writePatients(fx, 300);
    std::vector<PatientIndexEntry> entries;
    for (int i = 0; i < 300; ++i)
        entries.push_back(test::makeEntry("Patient " + std::to_string(i), "P" + std::to_string(i)));
    entries.push_back(test::makeEntry("Someone else", "P7"));
    entries.push_back(test::makeEntry("Patient 5", "Q1"));
    test::writeFile(fx.file("patients.kvd"), test::indexBytes(entries));
    EXPECT_EQ(findingsText(checkPractice()),
              test::onThisSystem("patients/patients.kvd:19204: code P7 again (first at offset 452)\n"
                                 "patients/patients.kvd:19268: name \"Patient 5\" again\n"
                                 "patients/patients.kvd:-1: the entry Q1 has no history\n"
                                 "treatmnt.kvd:-1: missing\nheadinfo.kvd:-1: missing\n"));
}

// Codes sort otherwise than their file names where a character below '.' follows a shared start
// ("A-1.cmt" before "A.cmt", but "A" before "A-1"): every comment file is still found, and so is
// the history without an entry.
TEST(PracticeCheck, CommentFilesAreFoundWhateverTheListingsOrder) {
    test::PatientFixture fx;
    HistoryRecord first = test::newPatientRecord();
    setCommentReference(first.payload, {0, 80});
    std::vector<PatientIndexEntry> entries;
    for (const std::string code : {"A-1", "A", "A0", "A!"}) {
        if (code != "A!") entries.push_back(test::makeEntry("Patient " + code, code));
        test::writeFile(fx.file(code + ".hst"), test::historyBytes(test::Records{first}));
        test::writeFile(fx.file(code + ".cmt"), std::string(80, 'c'));
    }
    test::writeFile(fx.file("patients.kvd"), test::indexBytes(entries));
    const CheckReport report = checkPractice();
    EXPECT_EQ(findingsText(report),
              test::onThisSystem("patients/A!.hst:-1: history without an index entry\n"
                                 "treatmnt.kvd:-1: missing\nheadinfo.kvd:-1: missing\n"));
}

// Record n of a history lies 70 x n bytes after the first. Record 44 carries bytes that would
// read as a comment reference at 3122 bytes (a stride taken from a text number, not the record
// size); record 1 holds numbers that, read as a reference, lie beyond the comment file. Neither
// record carries a comment, so the history is whole.
TEST(PracticeCheck, CommentReferencesAreReadRecordByRecord) {
    test::PatientFixture fx;
    test::writeWholePractice(fx);
    test::Records records{test::newPatientRecord()};
    for (int i = 1; i < 50; ++i) {
        HistoryRecord done;
        done.recordType = CompletedRecord;
        records.push_back(done);
    }
    records[1].payload[5] = 0xE8; // "length" 1000
    records[1].payload[6] = 0x03;
    records[44].payload[42] = 1;
    test::writeFile(fx.file("Q1.hst"), test::historyBytes(records));
    test::writeFile(fx.file("patients.kvd"),
                    test::indexBytes({test::makeEntry("Ann Example", "P1"), test::makeEntry("Quinn", "Q1")}));
    EXPECT_EQ(findingsText(checkPractice()), "");
}

// A history being looked at may be read by another station, but neither written nor selected.
TEST(PracticeCheck, LookingAtAHistoryKeepsWritersOut) {
    test::PatientFixture fx;
    test::writeWholePractice(fx);
    ASSERT_EQ(fx.session.openHistoryForLooking("P1").status, HistoryLook::Opened);
    SharedFile reader, writer;
    EXPECT_FALSE(reader.open(fx.file("P1.hst"), SharedFile::Read, SharedFile::ShareReadWrite,
                             SharedFile::Disposition::OpenExisting));
    EXPECT_EQ(writer
                  .open(fx.file("P1.hst"), SharedFile::ReadWrite, SharedFile::ShareNone,
                        SharedFile::Disposition::OpenExisting)
                  .kind,
              FileErrorKind::SharingViolation);
    SharedFile anotherLook;
    EXPECT_FALSE(anotherLook.open(fx.file("P1.hst"), SharedFile::Read, SharedFile::ShareRead,
                                  SharedFile::Disposition::OpenExisting));
    fx.session.closePatientFile();
}

} // namespace
} // namespace kelvora::admin
