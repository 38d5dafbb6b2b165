/*
 * Tests how PatientSession creates, converts, locks and reads a patient's history file, all
 * through a PatientFixture's session, scripted comment prompter and message recorder. Each test
 * either writes raw bytes to P1.hst or lets openPatient create the file. It then checks the file
 * bytes, the rebuilt treatment and prescription slots, the shown messages or the error log.
 * history() builds the bytes from makeRecord records placed after kHeader. Records are 70 bytes
 * each, so the record at index i starts at offset 4 + 70·i, the offset readRecordAt takes.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "patient_fixture.h"
#include "patients/comment_file.h"
#include "patients/history_logging.h"
#include "patients/patient_index.h"
#include "patients/patient_session.h"
#include "patients/treatment_slots.h"
#include "platform/shared_file.h"
#include "prescription/treatment_records.h"
#include "support/child_process.h"
#include "support/folders.h"

using namespace kelvora;
using namespace kelvora::test;

namespace {

// Four bytes including two zeros, so the length is given explicitly. Every file these tests expect
// in the current form starts with them.
const std::string kHeader("\x02\x46\0\0", 4);

// Header then each record's bytes in order, with nothing between them, so the record at index i
// lies at 4 + 70·i.
std::string history(const std::vector<HistoryRecord>& records) {
    std::string bytes = kHeader;
    for (const auto& r : records) bytes += recordBytes(r);
    return bytes;
}

// A logged prescription of `steps` steps in `slot`, as the logger writes it.
std::vector<HistoryRecord> prescription(int slot, const std::string& a, const std::string& b,
                                        const std::string& c, int steps, int recommended = 6) {
    // Same layout as loggedPrescription in history_builder, but it uses 30-second multiples and
    // head QX-R40 and lets the caller set the recommended count. That way two slots read back with
    // distinct values.
    std::vector<HistoryRecord> r;
    r.push_back(makeRecord(1, slot, 1, 4, 0, 7, a));
    r.push_back(makeRecord(1, slot, 2, 4, 0, recommended, b));
    r.push_back(makeRecord(1, slot, 3, 4, 0, steps, c));
    r.push_back(makeRecord(1, slot, 4, 4, 0, steps, "tutor.tut"));
    // Step j's text gives 30·j seconds, so the second step (index 1) reads back as 60 s.
    for (int j = 1; j <= steps; ++j)
        r.push_back(makeRecord(1, slot, j, steps, 1, 0,
                               "\t\t\tQX-R40 " + std::to_string(30 * j) + " 0 1 100 400 400 0 0 0 0"));
    return r;
}

std::vector<HistoryRecord> operator+(std::vector<HistoryRecord> a, const std::vector<HistoryRecord>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Section 0 is an application's first record and section 1 its second. Only the second gets 120 as
// its sixth argument, and neither carries a comment or dose.
HistoryRecord application(int slot, int number, int count, int section) {
    HistoryRecord r = makeRecord(2, slot, number, count, section, section ? 120 : 0);
    return r;
}

// The type-0 record each written history starts with. Its comment makes the list mark it.
const HistoryRecord kNewPatient = makeRecord(0, 0, 0, 0, 0, 0, "first visit");

} // namespace

// No P1.hst exists, so openPatient creates one: the header plus one type-0 record holding the
// prompter's 59-character comment, 4 + 70 = 74 bytes. A 59-character comment still fits in the
// record; the next test shows that 60 does not.
TEST(HistoryFile, NewPatientGetsAHeaderAndOneDatedRecord) {
    PatientFixture fx;
    fx.comments.script.push_back(std::string(59, 'c'));
    fx.session.openPatient("P1");
    EXPECT_TRUE(fx.session.patientFileOpen());
    const std::string bytes = historyFileBytes(fx.session, "P1");
    ASSERT_EQ(bytes.size(), 74u);
    EXPECT_EQ(bytes.substr(0, 4), kHeader);
    const HistoryRecord r = recordFrom(bytes, 0);
    EXPECT_EQ(r.recordType, 0);
    EXPECT_EQ(r.day, 5);
    EXPECT_EQ(r.month, 0);
    EXPECT_EQ(r.year, 2014);
    EXPECT_EQ(payloadText(r.payload), std::string(59, 'c'));
    EXPECT_EQ(fx.comments.titles.front(), "New Patient Record");
    // Creating the record marks the history modified. A history with only the new-patient record
    // leaves every slot untitled.
    EXPECT_TRUE(fx.session.historyModified());
    EXPECT_TRUE(fx.prescriptions().treatmentSlots()[0].title.empty());
}

// The 60-character comment is appended to P1.cmt and the record keeps only a reference. Its offset
// 7 is the length of the "earlier" text already in the file, and its length is 60.
TEST(HistoryFile, LongCommentGoesToTheCommentFile) {
    PatientFixture fx;
    writeFile(fx.file("P1.cmt"), "earlier");
    const std::string sixty(60, 'L');
    fx.comments.script.push_back(sixty);
    fx.session.openPatient("P1");
    EXPECT_EQ(readFile(fx.file("P1.cmt")), "earlier" + sixty);
    const HistoryRecord r = recordFrom(historyFileBytes(fx.session, "P1"), 0);
    ASSERT_TRUE(isCommentReference(r.payload));
    EXPECT_EQ(commentReference(r.payload).offset, 7u);
    EXPECT_EQ(commentReference(r.payload).length, 60u);
    EXPECT_EQ(readComment(r, "P1"), sixty);
}

// A start inside the 5-byte file whose length runs past its end must read as the fixed cannot-show
// text. So must an offset and length whose sum exceeds 32 bits, and a missing comment file. The
// damage is logged under CorruptHST.
TEST(HistoryFile, CommentReferencePastTheEndReadsAsTheStandardText) {
    PatientFixture fx;
    writeFile(fx.file("P1.cmt"), "short");
    HistoryRecord r = makeRecord(0, 0);
    setCommentReference(r.payload, {2, 100});
    EXPECT_EQ(readComment(r, "P1"), "Kelvora\xAE message: cannot show comment");
    setCommentReference(r.payload, {0xFFFFFFF0u, 0xFFFFFFF0u});
    EXPECT_EQ(readComment(r, "P1"), "Kelvora\xAE message: cannot show comment");
    std::remove(fx.file("P1.cmt").c_str());
    EXPECT_EQ(readComment(r, "P1"), "Kelvora\xAE message: cannot show comment");
    EXPECT_NE(fx.errorLog().find("CorruptHST"), std::string::npos);
}

// The child process plays another station with its own session while this session holds P1.hst.
// The lambda returns 0 only when the child's open failed and left no patient selected. It must
// also have shown exactly one File Access Error naming the path in this system's form.
TEST(HistoryFile, SecondStationIsRefusedWhileThePatientIsOpen) {
    PatientFixture fx;
    fx.session.openPatient("P1");
    const int refused = test::runInChild([] {
        ScriptedPrompter childMessages;
        Heads stationHeads;
        PatientSession station{stationHeads}; // the second station's own
        station.currentPatient() = makeEntry("Ann", "P1");
        station.openPatient("P1");
        const auto shown = childMessages.shown();
        const bool told =
            !station.patientFileOpen() && !station.currentPatientCode() && shown.size() == 1 &&
            shown[0].caption == "File Access Error" &&
            shown[0].text == onThisSystem("Patient file patients/P1.hst is currently open by another user.");
        return told ? 0 : 1;
    });
    EXPECT_EQ(refused, 0);
    fx.session.openPatient("");
    EXPECT_FALSE(fx.session.patientFileOpen());
    SharedFile after;
    EXPECT_FALSE(after.open(fx.file("P1.hst"), SharedFile::ReadWrite, SharedFile::ShareNone,
                            SharedFile::Disposition::OpenExisting));
}

// The old-format file has a different second header byte and 56-byte records. It is first copied
// unchanged to P1.bak. Each record is then widened to 70 bytes with 14 zero bytes, and the
// header's second byte changes while its last two bytes are kept.
TEST(HistoryFile, OldFormatIsConvertedOnceWithABackup) {
    PatientFixture fx;
    std::string old("\x02\x38\xAB\xCD", 4);
    std::vector<HistoryRecord> records = {kNewPatient, makeRecord(4, 0, 1, 1, 0, 0, "Adult/Asian/Ectomorph")};
    for (const auto& r : records) old += recordBytes(r).substr(0, 56);
    writeFile(fx.file("P1.hst"), old);
    fx.session.openPatient("P1");
    EXPECT_EQ(readFile(fx.file("P1.bak")), old);
    const std::string converted = historyFileBytes(fx.session, "P1");
    // 4 + 2·70 = 144 bytes for the two widened records.
    ASSERT_EQ(converted.size(), 4u + 2 * 70);
    EXPECT_EQ(converted.substr(0, 4), std::string("\x02\x46\xAB\xCD", 4));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(converted.substr(4 + 70 * i, 56), old.substr(4 + 56 * i, 56));
        EXPECT_EQ(converted.substr(4 + 70 * i + 56, 14), std::string(14, '\0'));
    }
    fx.session.openPatient("");
    fx.session.openPatient("P1"); // now in the current form: nothing more happens
    EXPECT_EQ(historyFileBytes(fx.session, "P1"), converted);
}

// Making P1.bak a folder makes the backup write fail, so conversion stops before touching P1.hst.
// The file stays byte for byte old and no history is open. One message is shown and the error log
// names P1.bak.
TEST(HistoryFile, ConversionWithoutItsBackupLeavesTheFileAlone) {
    PatientFixture fx;
    const std::string old = std::string("\x02\x38\0\0", 4) + recordBytes(kNewPatient).substr(0, 56);
    writeFile(fx.file("P1.hst"), old);
    makeFolder(fx.file("P1.bak")); // the backup cannot be written
    fx.session.openPatient("P1");
    EXPECT_FALSE(fx.session.patientFileOpen());
    EXPECT_EQ(historyFileBytes(fx.session, "P1"), old);
    EXPECT_EQ(fx.messages.count(), 1u);
    EXPECT_NE(fx.errorLog().find("P1.bak"), std::string::npos);
}

// The second header byte matches neither known form, so the file is left as is and a single File
// Version Error is shown.
TEST(HistoryFile, UnknownRecordSizeLeavesTheFileAlone) {
    PatientFixture fx;
    const std::string odd = std::string("\x02\x50\0\0", 4) + std::string(80, 'q');
    writeFile(fx.file("P1.hst"), odd);
    fx.session.openPatient("P1");
    EXPECT_FALSE(fx.session.patientFileOpen());
    EXPECT_EQ(historyFileBytes(fx.session, "P1"), odd);
    ASSERT_EQ(fx.messages.count(), 1u);
    EXPECT_EQ(fx.messages.shown()[0].caption, "File Version Error");
}

// A code that climbs out of the folder is refused with a message, and no file of that name is
// created beside the patients folder.
TEST(HistoryFile, InvalidCodeNeverBecomesAFileName) {
    PatientFixture fx;
    fx.session.openPatient("../P1");
    EXPECT_FALSE(fx.session.patientFileOpen());
    EXPECT_FALSE(pathExists(fx.dir.file("P1.hst")));
    EXPECT_EQ(fx.messages.shown().at(0).text, "Patient code contains invalid characters.");
}

// Without the patients folder the new history cannot be created. One message is shown and the log
// names the path in this system's form.
TEST(HistoryFile, MissingFolderIsReported) {
    PatientFixture fx;
    removeFolder(fx.dir.file("patients"));
    fx.session.openPatient("P1");
    EXPECT_FALSE(fx.session.patientFileOpen());
    EXPECT_EQ(fx.messages.count(), 1u);
    EXPECT_NE(fx.errorLog().find(onThisSystem("patients/P1.hst")), std::string::npos);
}

TEST(HistoryFile, SlotRebuild) {
    const auto a = prescription(0, "Knee", "Pain", "Acute", 2);
    const auto b = prescription(1, "Back", "Lower", "Chronic", 1, 8);
    // Each row gives, per slot A, B and C, the expected title (the three headings joined by " -
    // "), the next application number, the recommended count and the step count. message is the
    // full text the fixture recorded, empty when nothing was shown.
    struct Case {
        const char* name;
        std::vector<HistoryRecord> records;
        const char* titles[3];
        int next[3];
        int recommended[3];
        std::size_t steps[3];
        const char* message;
    } cases[] = {
        {"prescription", {kNewPatient}, {"", "", ""}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, ""},
        {"two slots",
         std::vector<HistoryRecord>{kNewPatient} + a + b,
         {"Knee - Pain - Acute", "Back - Lower - Chronic", ""},
         {1, 1, 0},
         {6, 8, 0},
         {2, 1, 0},
         ""},
        {"application last",
         std::vector<HistoryRecord>{kNewPatient} + a + b +
             std::vector<HistoryRecord>{application(0, 3, 6, 0), application(0, 3, 6, 1)},
         {"Knee - Pain - Acute", "Back - Lower - Chronic", ""},
         {4, 1, 0},
         {6, 8, 0},
         {2, 1, 0},
         ""},
        {"factors and comments at the tail",
         std::vector<HistoryRecord>{kNewPatient} + a +
             std::vector<HistoryRecord>{makeRecord(4, 2, 1, 1, 0, 0, "Adult/Caucasian/Mesomorph"),
                                        makeRecord(5, 1), makeRecord(5, 0)},
         {"Knee - Pain - Acute", "", ""},
         {1, 0, 0},
         {6, 0, 0},
         {2, 0, 0},
         ""},
        {"completed",
         std::vector<HistoryRecord>{kNewPatient} + a + std::vector<HistoryRecord>{makeRecord(3, 0)},
         {"Last prescribed treatments completed", "", ""},
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 0},
         ""},
        {"application without prescription",
         std::vector<HistoryRecord>{kNewPatient} + b + std::vector<HistoryRecord>{application(0, 1, 6, 0)},
         {"", "Back - Lower - Chronic", ""},
         {0, 1, 0},
         {0, 8, 0},
         {0, 1, 0},
         "[HISTORY ERROR] Unable to read prescription.  HST file needs review.\n"},
        {"unknown type",
         std::vector<HistoryRecord>{kNewPatient, makeRecord(9, 2)},
         {"", "", ""},
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 0},
         "[HISTORY ERROR] Weird history record read!\n"},
        {"custom treatment",
         std::vector<HistoryRecord>{kNewPatient} +
             prescription(2, "[custom treatment]", "[custom treatment]", "[custom treatment]", 1),
         {"", "", "[custom treatment]"},
         {0, 0, 1},
         {0, 0, 6},
         {0, 0, 1},
         ""},
    };
    // In these cases an application record numbered 3 makes the next application 4. A type-3
    // record for slot 0 replaces the title with the completed text and clears its counts. Type-4
    // and type-5 records at the tail change no slot. An application without its prescription
    // leaves the slot empty and shows the review message. An unknown type shows its own error, and
    // a custom treatment's identical headings give a title that names it once.
    for (const Case& c : cases) {
        PatientFixture fx;
        writeFile(fx.file("P1.hst"), history(c.records));
        fx.session.openPatient("P1");
        EXPECT_TRUE(fx.session.patientFileOpen()) << c.name;
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(fx.prescriptions().treatmentSlots()[s].title, c.titles[s]) << c.name << " slot " << s;
            EXPECT_EQ(fx.prescriptions().treatmentSlots()[s].nextApplication, c.next[s])
                << c.name << " slot " << s;
            EXPECT_EQ(fx.prescriptions().treatmentSlots()[s].recommended, c.recommended[s])
                << c.name << " slot " << s;
            EXPECT_EQ(fx.prescriptions().prescriptionSlots()[s].steps.size(), c.steps[s])
                << c.name << " slot " << s;
            // A slot titled with the completed text, which starts with 'L', has no treatment name.
            // Every other slot's treatment name equals its title.
            EXPECT_EQ(fx.prescriptions().prescriptionSlots()[s].treatmentName,
                      c.titles[s][0] == 'L' ? "" : c.titles[s])
                << c.name;
        }
        EXPECT_EQ(fx.shownTexts(), c.message) << c.name;
    }
}

// The slot index chosen before opening survives the rebuild. Headings 1 to 3 come back as repeat
// days, recommended count and step count, heading 4 as the tutor link, and the second step's text
// gives head QX-R40 with 60 s.
TEST(HistoryFile, ReadBackPrescriptionKeepsItsFields) {
    PatientFixture fx;
    writeFile(fx.file("P1.hst"),
              history(std::vector<HistoryRecord>{kNewPatient} + prescription(1, "Knee", "Pain", "Acute", 2)));
    fx.prescriptions().setCurrentSlotIndex(1);
    fx.session.openPatient("P1");
    EXPECT_EQ(fx.prescriptions().currentSlotIndex(), 1);
    const Prescription& p = fx.prescriptions().prescriptionSlots()[1];
    EXPECT_EQ(p.repeatDays, 7);
    EXPECT_EQ(p.recommendedCount, 6);
    EXPECT_EQ(p.stepCount, 2);
    EXPECT_EQ(p.tutorLink, "tutor.tut");
    ASSERT_EQ(p.steps.size(), 2u);
    EXPECT_EQ(p.steps[1].headName, "QX-R40");
    EXPECT_EQ(p.steps[1].durationSeconds, 60);
    EXPECT_EQ(p.steps[1].autoPause, 1u);
    EXPECT_EQ(p.steps[1].averagePower, 400);
    EXPECT_TRUE(p.defined);
}

// The file holds B's one-step prescription and then A's three-step one. Index 5 of A is its second
// step (four headings, then step 1), and section 0 makes it look like a heading. Only slot A is
// cleared and left undefined, B keeps its title, and the log gets both CorruptHST and Stage
// information invalid.
TEST(HistoryFile, DamagedStepClearsOnlyItsSlot) {
    PatientFixture fx;
    auto a = prescription(0, "Knee", "Pain", "Acute", 3);
    a[5].section = 0; // step 2 looks like a heading
    auto bad = std::vector<HistoryRecord>{kNewPatient} + prescription(1, "Back", "Lower", "Chronic", 1) + a;
    writeFile(fx.file("P1.hst"), history(bad));
    fx.session.openPatient("P1");
    EXPECT_EQ(fx.prescriptions().treatmentSlots()[0].title, "");
    EXPECT_TRUE(fx.prescriptions().prescriptionSlots()[0].steps.empty());
    EXPECT_FALSE(fx.prescriptions().prescriptionSlots()[0].defined);
    EXPECT_EQ(fx.prescriptions().treatmentSlots()[1].title, "Back - Lower - Chronic");
    EXPECT_NE(fx.errorLog().find("CorruptHST"), std::string::npos);
    EXPECT_NE(fx.errorLog().find("Stage information invalid"), std::string::npos);
}

// Builds 300 records of pseudo-random bytes from a fixed seed, so each run gets the same garbage.
// Opening must still succeed and reading each record offset must return. An offset off a record
// boundary (5) or past the last record (4 + 70·300) gives nothing.
TEST(HistoryFile, GarbageRecordsNeverCrashTheRebuild) {
    PatientFixture fx;
    std::string bytes = kHeader;
    unsigned seed = 12345;
    for (int i = 0; i < 70 * 300; ++i) {
        // Linear congruential step; bits 16 to 23 of each state become the next byte.
        seed = seed * 1103515245 + 12345;
        bytes += static_cast<char>((seed >> 16) & 0xFF);
    }
    writeFile(fx.file("P1.hst"), bytes);
    fx.session.openPatient("P1");
    EXPECT_TRUE(fx.session.patientFileOpen());
    int factor = 0;
    for (std::size_t i = 0; i < fx.session.historyRecordCount(); ++i)
        readRecordAt(fx.session, 4 + 70 * static_cast<std::int64_t>(i), factor);
    EXPECT_FALSE(readRecordAt(fx.session, 5, factor));
    EXPECT_FALSE(readRecordAt(fx.session, 4 + 70 * 300, factor));
}

// The 30 trailing bytes form no whole record, so the count stays 1. The append then starts at 4 +
// 70 and overwrites them, leaving exactly the header and two records.
TEST(HistoryFile, IncompleteLastRecordIsOverwrittenByTheNextAppend) {
    PatientFixture fx;
    writeFile(fx.file("P1.hst"), history({kNewPatient}) + std::string(30, 'x'));
    fx.session.openPatient("P1");
    EXPECT_EQ(fx.session.historyRecordCount(), 1u);
    const HistoryRecord r = makeRecord(4, 0, 1, 1, 0, 0, "x");
    ASSERT_TRUE(fx.session.appendHistoryRecords(&r, 1, "%s"));
    EXPECT_EQ(historyFileBytes(fx.session, "P1"), history({kNewPatient, r}));
}

// Index 12 is the application's first record: 1 new-patient record, then 6 for A (4 headings and 2
// steps) and 5 for B. Reading there finds slot 0's prescription and hands back the factor 120
// stored on that record.
TEST(HistoryFile, ReadRecordAtFindsThePrescriptionOfAnApplication) {
    PatientFixture fx;
    HistoryRecord first = application(0, 1, 6, 0);
    first.factor = 120;
    writeFile(fx.file("P1.hst"),
              history(std::vector<HistoryRecord>{kNewPatient} + prescription(0, "Knee", "Pain", "Acute", 2) +
                      prescription(1, "Back", "Lower", "Chronic", 1) +
                      std::vector<HistoryRecord>{first, application(0, 1, 6, 1)}));
    fx.session.openPatient("P1");
    int factor = 0;
    const auto p = readRecordAt(fx.session, 4 + 70 * 12, factor);
    ASSERT_TRUE(p);
    EXPECT_EQ(factor, 120);
    EXPECT_EQ(p->treatmentName, "Knee - Pain - Acute");
    EXPECT_EQ(p->steps.size(), 2u);
    EXPECT_FALSE(readRecordAt(fx.session, 4, factor)); // the new-patient record carries none
}

// Whatever keeps the history from being opened, the patient is not left selected without it.
TEST(HistoryFile, PatientWithoutAUsableHistoryIsNotSelected) {
    // Four different ways the open can fail. In each, the patient entry made current beforehand
    // must be cleared along with the history.
    struct {
        const char* name;
        void (*prepare)(PatientFixture&);
        const char* code;
    } cases[] = {
        {"unknown record size",
         [](PatientFixture& fx) {
             writeFile(fx.file("P1.hst"), std::string("\x02\x50\0\0", 4) + std::string(80, 'q'));
         },
         "P1"},
        {"failed conversion",
         [](PatientFixture& fx) {
             writeFile(fx.file("P1.hst"),
                       std::string("\x02\x38\0\0", 4) + recordBytes(kNewPatient).substr(0, 56));
             makeFolder(fx.file("P1.bak"));
         },
         "P1"},
        {"failed creation", [](PatientFixture& fx) { removeFolder(fx.dir.file("patients")); }, "P1"},
        {"invalid code", [](PatientFixture&) {}, "../P1"},
    };
    for (const auto& c : cases) {
        PatientFixture fx;
        c.prepare(fx);
        // Selected before opening, so the check after it shows that the failure deselects the
        // patient.
        fx.session.currentPatient() = makeEntry("Ann", c.code);
        fx.session.openPatient(c.code);
        EXPECT_FALSE(fx.session.patientFileOpen()) << c.name;
        EXPECT_FALSE(fx.session.currentPatientCode()) << c.name;
    }
}

// A crash while the new patient's comment is asked for leaves a valid history.
TEST(HistoryFile, NewHistoryHasItsHeaderWhileTheCommentIsAskedFor) {
    // Reads the file through the session's own hold while the comment is asked, then gives no
    // comment. At that moment the file must already hold the header. Afterwards it still ends up
    // with the full 74 bytes, the header plus the new-patient record.
    struct Peek : CommentPrompter {
        PatientSession* session = nullptr;
        std::string seen;
        std::optional<std::string> askComment(const std::string&) override {
            seen = session->openHistoryFileBytes(); // the file being made, through its hold
            return std::nullopt;
        }
    };
    PatientFixture fx;
    Peek peek;
    peek.session = &fx.session;
    fx.session.hooks().commentPrompter = &peek;
    fx.session.currentPatient() = makeEntry("Ann", "P1");
    fx.session.openPatient("P1");
    EXPECT_EQ(peek.seen, kHeader);
    EXPECT_EQ(historyFileBytes(fx.session, "P1").size(), 74u);
}

// An application whose prescription is missing is told once, and the history stays held.
TEST(HistoryFile, ActivatingAnEmptySlotKeepsTheHistoryAndSaysItOnce) {
    // Slot 0 has an application but no prescription. activateSlotPrescription shows the review
    // message exactly once, keeps the file open and leaves the history unmodified.
    PatientFixture fx;
    writeFile(fx.file("P1.hst"), history({kNewPatient, application(0, 1, 6, 0), application(0, 1, 6, 1)}));
    fx.session.currentPatient() = makeEntry("Ann", "P1");
    fx.session.openPatient("P1");
    activateSlotPrescription(fx.session, "P1");
    EXPECT_TRUE(fx.session.patientFileOpen());
    ASSERT_EQ(fx.messages.count(), 1u);
    EXPECT_EQ(fx.messages.shown()[0].text, "Unable to read prescription.  HST file needs review.");
    EXPECT_FALSE(fx.session.historyModified());
}
