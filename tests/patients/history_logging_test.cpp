/*
 * Tests how a patient session writes treatment events to the patient's history file and keeps its
 * treatment slots in step with them. Each test builds a LoggingFixture, which opens patient P1
 * with a three-step prescription. It then calls logPrescription, logApplication,
 * logFactorsChanged, prescriptionDisplayLines or activateSlotPrescription, and reads the file back
 * as a 4-byte header followed by 70-byte records. The fixture answers the session's clock hook and
 * counts its sendPrescription calls. The write-failure tests run the logging in a child process
 * under a file-size limit, so the parent can compare the file afterwards.
 */
#include <gtest/gtest.h>

#include "catalogue/step_line.h"
#include "patient_fixture.h"
#include "patients/history_logging.h"
#include "patients/patient_index.h"
#include "patients/patient_session.h"
#include "patients/treatment_slots.h"
#include "platform/profile.h"
#include "prescription/head_records.h"
#include "prescription/heads.h"
#include "prescription/treatment_records.h"
#include "shell/app_ini.h"
#include "support/child_process.h"
#include "support/file_size_limit.h"

using namespace kelvora;
using namespace kelvora::test;

namespace {

// Two heads: one of area 0.10 cm², one of area 0.50 cm².
const char* kHeads = "QX-R40\n\t2.10\n\t1 3R 0 40 10\n\t0A 2C 0190 28\n\t1 1 AlGaInP 3 660 20 8 30 400\n"
                     "QX-I200\n\t1.42\n\t1 3B 0 200 50\n\t0A 3A 07D0 30\n\t1 1 GaAlAs 4 830 30 10 34 2000\n"
                     "QX-Z0\n\t1.00\n\t1 3B 0 200 0\n\t0A 3A 07D0 30\n\t1 1 GaAlAs 4 830 30 10 34 2000\n";

// Builds a continuous step at full power: peak and average power get the same value and
// percentPower is 100, so the test's figures depend only on the head, the seconds and that one
// power.
TreatmentStep step(const std::string& head, int seconds, int averagePower) {
    TreatmentStep s;
    s.headName = head;
    s.durationSeconds = static_cast<std::uint16_t>(seconds);
    s.percentPower = 100;
    s.peakPower = static_cast<std::uint16_t>(averagePower);
    s.averagePower = static_cast<std::uint16_t>(averagePower);
    s.userSet = 1;
    return s;
}

// A patient "Ann"/"P1" with an open history and a three-step prescription in slot A.
struct LoggingFixture : PatientFixture {
    // Elapsed treatment seconds, returned to the session through treatmentClockSeconds; tests set
    // it before calling logApplication.
    unsigned clock = 0;
    // Counts calls of the sendPrescription hook, so a test can tell whether activation sent
    // anything.
    int sent = 0;
    LoggingFixture() {
        heads.parseHeadCatalogue(kHeads);
        // Both hooks capture this, so they read and change the fixture's own fields.
        session.hooks().treatmentClockSeconds = [this] { return clock; };
        session.hooks().sendPrescription = [this](const Prescription&) { ++sent; };
        session.currentPatient() = makeEntry("Ann", "P1");
        session.openPatient("P1");
        Prescription& p = prescriptions().currentPrescription();
        p.repeatDays = 7;
        p.recommendedCount = 6;
        p.stepCount = 3;
        p.defined = 1;
        // The name has three parts joined by " - "; the logged header records carry them one part
        // per record.
        p.treatmentName = "Knee - Pain - Acute";
        p.tutorLink = "knee.tut";
        p.steps = {step("QX-R40", 30, 400), step("QX-I200", 60, 2000), step("QX-R40", 10, 200)};
    }
    std::string hst() { return historyFileBytes(session, "P1"); }
    // Number of records in the history: the file is a 4-byte header plus 70 bytes per record, so a
    // 564-byte file holds (564 - 4) / 70 = 8.
    std::size_t records() { return (hst().size() - 4) / 70; }
};

} // namespace

TEST(HistoryLogging, PrescriptionOfThreeStepsIsSevenRecords) {
    LoggingFixture fx;
    // Passing true marks the treatment as newly chosen, which always writes a full block.
    logPrescription(fx.session, true);
    const std::string bytes = fx.hst();
    // The file already held one record after openPatient, so 74 bytes is the header plus that
    // record. Seven more follow: four header records and one per step.
    ASSERT_EQ(bytes.size(), 74u + 7 * 70);
    const char* names[4] = {"Knee", "Pain", "Acute", "knee.tut"};
    // The first three values match the repeatDays, recommendedCount and stepCount that the fixture
    // set.
    const int values[4] = {7, 6, 3, 3};
    for (int k = 0; k < 4; ++k) {
        // Indexes count from the first record after the file header. Indexes 1 to 4 are the
        // prescription's header records, numbered k + 1 of 4 in section 0 of slot 0.
        const HistoryRecord r = recordFrom(bytes, 1 + k);
        EXPECT_EQ(r.recordType, 1);
        EXPECT_EQ(r.slot, 0);
        EXPECT_EQ(r.number, k + 1);
        EXPECT_EQ(r.count, 4);
        EXPECT_EQ(r.section, 0);
        EXPECT_EQ(r.value, values[k]);
        EXPECT_EQ(payloadText(r.payload), names[k]);
        EXPECT_EQ(r.year, 2014);
    }
    for (int j = 0; j < 3; ++j) {
        const HistoryRecord r = recordFrom(bytes, 5 + j);
        EXPECT_EQ(r.number, j + 1);
        EXPECT_EQ(r.count, 3);
        EXPECT_EQ(r.section, 1);
        // Each step record carries the history form of the step line, cut to 59 characters, the
        // most a text payload holds.
        EXPECT_EQ(
            payloadText(r.payload),
            formatStepLine(fx.heads, fx.prescriptions().currentPrescription().steps[j], StepForm::History)
                .substr(0, 59));
    }
    EXPECT_EQ(fx.prescriptions().treatmentSlots()[0].title, "Knee - Pain - Acute");
    EXPECT_EQ(fx.prescriptions().treatmentSlots()[0].nextApplication, 1);

    // What was logged reads back as the same prescription.
    const Prescription logged = fx.prescriptions().currentPrescription();
    // Closing and reopening P1 rebuilds the slots from the history file alone. The comparison
    // therefore shows that the logged records carry the name, the link, and every step's head,
    // time and power.
    fx.session.openPatient("");
    fx.session.openPatient("P1");
    const Prescription& back = fx.prescriptions().prescriptionSlots()[0];
    EXPECT_EQ(back.treatmentName, logged.treatmentName);
    EXPECT_EQ(back.tutorLink, logged.tutorLink);
    ASSERT_EQ(back.steps.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(back.steps[j].headName, logged.steps[j].headName);
        EXPECT_EQ(back.steps[j].durationSeconds, logged.steps[j].durationSeconds);
        EXPECT_EQ(back.steps[j].averagePower, logged.steps[j].averagePower);
    }
}

TEST(HistoryLogging, SameTreatmentAgainIsLoggedOnlyWhenNewlyChosenOrCustom) {
    LoggingFixture fx;
    logPrescription(fx.session, false);
    // 1 existing record + 7 new = 8.
    EXPECT_EQ(fx.records(), 8u);
    logPrescription(fx.session, false);
    // The same named treatment logged again with false writes nothing.
    EXPECT_EQ(fx.records(), 8u);
    logPrescription(fx.session, true);
    // With true the block is written again: 8 + 7 = 15.
    EXPECT_EQ(fx.records(), 15u);
    fx.prescriptions().currentPrescription().treatmentName = "[custom treatment]";
    // A custom treatment is written on each call, even with false: two more blocks bring 15 to 29.
    logPrescription(fx.session, false);
    logPrescription(fx.session, false);
    EXPECT_EQ(fx.records(), 29u);
    // Index 23 is the second record of the second custom block (15 + 7 + 1).
    const HistoryRecord h2 = recordFrom(fx.hst(), 23);
    EXPECT_EQ(h2.number, 2);
    EXPECT_EQ(payloadText(h2.payload), "[custom treatment]");
}

TEST(HistoryLogging, ApplicationIsTwoRecordsWithTimeAndEnergy) {
    LoggingFixture fx;
    logPrescription(fx.session, true);
    // Set so the check below can show that both application records take their number from the
    // slot's next application.
    fx.prescriptions().treatmentSlots()[0].nextApplication = 3;
    fx.clock = 0;
    logApplication(fx.session);
    EXPECT_EQ(fx.records(), 8u); // 0 seconds: nothing
    fx.clock = 100;
    fx.session.currentPatient().setAge(2); // Senior: 90 %
    // Queues the text the comment prompt returns; it lands in the first application record's
    // payload.
    fx.comments.script.push_back(std::string("went well"));
    logApplication(fx.session);
    ASSERT_EQ(fx.records(), 10u);
    // After the eight records that precede them, indexes 8 and 9 are the two application records.
    const HistoryRecord first = recordFrom(fx.hst(), 8);
    const HistoryRecord second = recordFrom(fx.hst(), 9);
    EXPECT_EQ(first.recordType, 2);
    EXPECT_EQ(first.number, 3);
    // count holds the slot's 6 recommended applications.
    EXPECT_EQ(first.count, 6);
    EXPECT_EQ(first.section, 0);
    EXPECT_EQ(first.value, 0);
    EXPECT_EQ(first.factor, 90);
    EXPECT_EQ(payloadText(first.payload), "went well");
    EXPECT_EQ(second.recordType, 2);
    EXPECT_EQ(second.number, 3);
    EXPECT_EQ(second.section, 1);
    // The second record holds the elapsed 100 seconds as its value and the energy density as a
    // number payload.
    EXPECT_EQ(second.value, 100);
    EXPECT_EQ(payloadNumber(second.payload),
              appliedEnergyDensity(fx.heads, fx.prescriptions().currentPrescription(), 100));
    // Each recorded application moves the slot's next application on by one, here from 3 to 4.
    EXPECT_EQ(fx.prescriptions().treatmentSlots()[0].nextApplication, 4);
    EXPECT_EQ(fx.comments.titles.back(), "Treatment Application Completed");

    fx.session.openPatient("");
    fx.session.currentPatient() = makeEntry("Ann", "P1");
    fx.session.openPatient("P1");
    // Reopening rebuilds the slot from the history, so next application 4 and recommended 6 must
    // have been read back from the file.
    EXPECT_EQ(fx.prescriptions().treatmentSlots()[0].nextApplication, 4);
    EXPECT_EQ(fx.prescriptions().treatmentSlots()[0].recommended, 6);
}

// Energy builds up step by step over the elapsed seconds, each second adding a tenth of the step's
// density. 45 s is 30 s of step one (30 × 4000 / 10 = 12000) plus 15 s of step two (6000), giving
// 18000. 100 s adds the rest of step two (24000) and all of step three (2000), giving 38000. At
// 130 s the 30 s past the end count at the last step's 2000, giving 44000.
TEST(HistoryLogging, AppliedEnergyDensity) {
    LoggingFixture fx;
    // Densities: 400 x 100 / 10 = 4000, 2000 x 100 / 50 = 4000, 200 x 100 / 10 = 2000 (tenths of mW/cm²).
    struct {
        unsigned seconds;
        std::uint32_t expected;
    } cases[] = {{0, 0}, {10, 4000}, {30, 12000}, {45, 18000}, {100, 38000}, {130, 44000}};
    for (const auto& c : cases)
        EXPECT_EQ(appliedEnergyDensity(fx.heads, fx.prescriptions().currentPrescription(), c.seconds),
                  c.expected)
            << c.seconds;
    // Step one now uses a head with zero area, and 30 s lies wholly inside step one, so the result
    // is 0.
    fx.prescriptions().currentPrescription().steps[0].headName = "QX-Z0";
    EXPECT_EQ(appliedEnergyDensity(fx.heads, fx.prescriptions().currentPrescription(), 30),
              0u); // a head without an area adds nothing
}

TEST(HistoryLogging, FactorsChangeIsOneRecord) {
    LoggingFixture fx;
    logFactorsChanged(fx.session, "Adult/Caucasian/Mesomorph");
    // The one existing record plus one: a factors change is a single record of type 4.
    ASSERT_EQ(fx.records(), 2u);
    const HistoryRecord r = recordFrom(fx.hst(), 1);
    EXPECT_EQ(r.recordType, 4);
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(payloadText(r.payload), "Adult/Caucasian/Mesomorph");
}

TEST(HistoryLogging, NoCommentSettingAsksForNone) {
    LoggingFixture fx;
    // Setting "no comment" in the records section of the ini file makes the session skip the
    // comment prompt.
    profile::writeInt(IniPath(), "records", "no comment", 1);
    fx.comments.script.push_back(std::string("unused"));
    fx.clock = 5;
    logPrescription(fx.session, true);
    logApplication(fx.session);
    // The scripted answer stays unused, and the application's first record (index 8) gets an empty
    // payload.
    EXPECT_TRUE(fx.comments.script.size() == 1);
    EXPECT_EQ(payloadText(recordFrom(fx.hst(), 8).payload), "");
}

TEST(HistoryLogging, WithoutAnOpenHistoryOnlyTheSlotChanges) {
    LoggingFixture fx;
    const Prescription p = fx.prescriptions().currentPrescription();
    // openPatient("") closes the history; the copy is put back so that logPrescription still has
    // the three-step prescription to log.
    fx.session.openPatient("");
    fx.prescriptions().currentPrescription() = p;
    const std::string before = fx.hst();
    logPrescription(fx.session, true);
    logFactorsChanged(fx.session, "x");
    EXPECT_EQ(fx.prescriptions().treatmentSlots()[0].title, "Knee - Pain - Acute");
    // Neither call touches the file: its bytes equal those read before.
    EXPECT_EQ(fx.hst(), before);
}

TEST(HistoryLogging, DisplayLines) {
    LoggingFixture fx;
    auto lines = prescriptionDisplayLines(fx.session);
    // Before anything is logged, the slot has no treatment.
    EXPECT_EQ(lines[1], "No treatment has been prescribed.");
    EXPECT_EQ(lines[2], "");
    logPrescription(fx.session, true);
    fx.prescriptions().currentPrescription().steps[1].optionalStep = 1;
    int k = 2;
    // The running step comes from this hook, and k is captured by reference, so changing k below
    // changes the step shown.
    fx.session.hooks().runningStep = [&] { return k; };
    lines = prescriptionDisplayLines(fx.session);
    EXPECT_EQ(lines[0], "Knee - Pain - Acute");
    // nextApplication is 1 here, which gives 0 previous treatments.
    EXPECT_EQ(lines[1], "0 previous treatments - 6 recommended.");
    EXPECT_EQ(lines[2], "Treatment step 2 (of 3) uses head QX-I200. (Optional)");
    // Full treatment time is 30 + 60 + 10 = 100 s, shown as 1:40.
    EXPECT_EQ(lines[3], "Time of step 2:  1:00 (time of full treatment:  1:40)");
    EXPECT_EQ(lines[4], "");
    fx.prescriptions().treatmentSlots()[0].nextApplication = 2;
    // Setting age, complexion and build all to 2 gives the patient factor 1.20 reported below.
    // Step one's 30 s then shows as 0:36 and the full 100 s as 2:00.
    fx.session.currentPatient().setAge(2);
    fx.session.currentPatient().setComplexion(2);
    fx.session.currentPatient().setBuild(2);
    fx.prescriptions().currentPrescription().steps[0].headName = "QX-R 40 - Red Laser";
    k = 1;
    lines = prescriptionDisplayLines(fx.session);
    // With one previous treatment, the singular is padded with a blank to the width of the plural.
    EXPECT_EQ(lines[1], "1 previous treatment  - 6 recommended.");
    EXPECT_EQ(lines[2], "Treatment step 1 (of 3) uses head QX-R 160 - Red Laser.");
    EXPECT_EQ(lines[3], "Time of step 1:  0:36 (time of full treatment:  2:00)");
    EXPECT_EQ(lines[4], "Note: Prescription time scaled by patient factor of 1.20");
}

TEST(HistoryLogging, ActivationRefusesBiColourHeadsOnAnOldMcu) {
    LoggingFixture fx;
    // A prescription whose heads the unit accepts is sent once, as sent shows.
    activateSlotPrescription(fx.session, "P1");
    EXPECT_EQ(fx.sent, 1);
    logPrescription(fx.session, true);
    fx.prescriptions().currentPrescription().steps[1].headName = "QX-B50R";
    // With bi-colour heads refused, activating a slot that uses QX-B50R shows one message and
    // sends nothing.
    fx.heads.setBiColourAccepted(false);
    activateSlotPrescription(fx.session, "");
    EXPECT_EQ(fx.sent, 1);
    ASSERT_EQ(fx.messages.count(), 1u);
    EXPECT_EQ(fx.messages.shown()[0].caption, "Compatible MCU required.");
    EXPECT_TRUE(fx.prescriptions().currentPrescription().steps.empty()); // no code: the slot is cleared
    EXPECT_EQ(fx.prescriptions().treatmentSlots()[0].title, "");
}

// The write failures come from a file-size limit, which only POSIX has; on Windows a full volume
// would stand in for it.
#ifndef _WIN32
TEST(HistoryLogging, FailedWriteLeavesTheHistoryAsItWas) {
    LoggingFixture fx;
    const std::string before = fx.hst();
    // The logging runs in a child process, so the size limit and its failure stay with the child;
    // the parent then reads the file.
    test::runInChild([&] {
        // Room for two more records only: the seven of the prescription cannot all be written.
        const test::FileSizeLimit full(before.size() + 140);
        logPrescription(fx.session, true);
        return 0;
    });
    // The partial writes are undone, leaving the file byte for byte as before, and the error log
    // notes the retry.
    EXPECT_EQ(fx.hst(), before);
    EXPECT_NE(fx.errorLog().find("Patient:P1 Can't log prescription.  Attempting to re-open patient file."),
              std::string::npos);
}

// An application that cannot be recorded even after the retry is told before any comment is
// asked for, and the history stays as it was.
TEST(HistoryLogging, ApplicationThatCannotBeRecordedIsToldBeforeTheComment) {
    LoggingFixture fx;
    fx.clock = 100;
    fx.messages.clear();
    fx.comments.titles.clear();
    const std::string before = fx.hst();
    const int status = test::runInChild([&] {
        // Room for one record only, while an application writes two.
        const test::FileSizeLimit full(before.size() + 70);
        fx.comments.script.push_back(std::string("never stored"));
        logApplication(fx.session);
        const auto shown = fx.messages.shown();
        const bool told =
            shown.size() == 1 && shown[0].caption == "HISTORY ERROR" &&
            shown[0].text == "The treatment application could not be recorded in the patient history.";
        // This process cannot see the child's messages and comment titles, so they come back in
        // the status: bit 0 is set if the practitioner was not told, bit 1 if a comment was asked
        // for.
        return (told ? 0 : 1) | (fx.comments.titles.empty() ? 0 : 2);
    });
    // The bits are read only when the status is not negative.
    ASSERT_GE(status, 0);
    EXPECT_EQ(status & 1, 0) << "the practitioner was not told";
    EXPECT_EQ(status & 2, 0) << "a comment was asked for";
    EXPECT_EQ(fx.hst(), before);
}
#endif
