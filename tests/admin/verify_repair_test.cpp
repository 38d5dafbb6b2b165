/*
 * Drives the kelvora-admin tool through runTool on practices written by writeWholePractice, and
 * compares its standard output, standard error and exit status with exact texts. A table of
 * damages feeds one parameterised test that runs, in this order, verify, a dry-run repair, verify
 * again, the real repair and a final verify. Each case therefore shows what is reported, that the
 * dry run changes nothing, and what repair leaves behind. Further tests cover re-attached orphans,
 * temporaries judged by their writer and their age, files another station holds exclusively, usage
 * errors and help, the patient and history listings, backups through the zip program, and
 * catalogue lint. Expected texts that name paths pass through onThisSystem before they are
 * compared.
 */
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "admin_practice.h"
#include "delivery/download_file.h"
#include "platform/shared_file.h"
#include "platform/temporary_files.h"
#include "support/zip_program.h"

namespace kelvora::test {
namespace {

namespace fs = std::filesystem;

// The baseline: a whole practice gives verify status 0, nothing on standard error and a count of 5
// files read. Damage cases differ from that count only when they add a file the program reads, for
// example 6 with DLTREAT.KVD or headparm.def.
TEST(AdminVerify, WholePracticeIsWhole) {
    PatientFixture fx;
    writeWholePractice(fx);
    const ToolRun verify = runTool(fx, "verify");
    EXPECT_EQ(verify.out, "All is whole (5 files read).\n");
    EXPECT_EQ(verify.status, 0);
    EXPECT_EQ(verify.err, "");
    // With nothing damaged, repair --yes neither asks nor changes anything and still exits 0.
    const ToolRun repair = runTool(fx, "repair --yes");
    EXPECT_EQ(repair.out, "Nothing to repair.\n");
    EXPECT_EQ(repair.status, 0);
}

// One damage each, as crashes and fuzzers have left them: what verify says, what repair says
// and does, and what verify says afterwards.
struct DamageCase {
    // Becomes the gtest parameter name once the naming lambda below turns every non-alphanumeric
    // character into an underscore, so the names must stay distinct after that change.
    const char* name;
    // Applied to a practice that writeWholePractice has just made whole, before the first verify
    // runs.
    std::function<void(PatientFixture&)> damage;
    // The exact verify output for the damaged practice; the test expects status 1 along with it.
    const char* verify;
    // Appended after "repair --dry-run " and after "repair ", so the dry run and the real repair
    // get the same options; an empty string runs repair without --yes.
    const char* repairArguments;
    const char* repair;
    // Null when repair leaves the damage in place; the final verify must then print the verify
    // text again, unchanged.
    const char* verifyAfter;
};

// Repair's output for a damage it does not touch itself: "Nothing to repair." followed by a count
// of 1, which matches the single damage that each such case makes.
const char* const kOtherDamageLeft = "Nothing to repair.\nLeft as they are: 1 other damages (see verify); "
                                     "the program copes with them, or they "
                                     "need review by hand.\n";

// Every row reports damage of a single kind; the leftover temporaries row makes three files of
// that kind, hence its count of 3.
const DamageCase kDamages[] = {
    {"torn tail",
     [](PatientFixture& fx) {
         // Thirty stray bytes follow the whole history. Verify names offset 564, where the whole
         // records end, and calls them 30 of a 70-byte record.
         writeFile(fx.file("P1.hst"), historyBytes(wholeHistory()) + std::string(30, '\x11'));
     },
     "patients/P1.hst:564: incomplete record at the end (30 of 70 bytes); ignored; the next record logged "
     "overwrites it\nDamages found: 1 (5 files read).\n",
     "--yes", kOtherDamageLeft, nullptr},
    {"step count beyond the file",
     [](PatientFixture& fx) {
         // A prescription that announces 3 steps is logged after the new-patient record.
         Records r = Records{newPatientRecord()} + loggedPrescription(0, "Knee", "Pain", "Acute", 3);
         // Dropping the last two records leaves the prescription promising records the file no
         // longer holds. Verify reports it at 74, the prescription's offset just after the first
         // record (4 + 70).
         r.resize(r.size() - 2);
         writeFile(fx.file("P1.hst"), historyBytes(r));
     },
     "patients/P1.hst:74: prescription broken after 5 records; listed as \"[Corrupted]\"; a slot it governs "
     "is "
     "cleared\nDamages found: 1 (5 files read).\n",
     "--yes", kOtherDamageLeft, nullptr},
    {"application without its prescription",
     [](PatientFixture& fx) {
         // An application logged with no prescription before it; the expected text ties its
         // arguments 1, 2 and 6 to slot B and to treatment #2 of 6.
         writeFile(fx.file("P1.hst"),
                   historyBytes(Records{newPatientRecord()} + loggedApplication(1, 2, 6, 60, 2400, "")));
     },
     "patients/P1.hst:74: treatment #2 of 6 of slot B has no prescription before it; no details are shown "
     "for it; as its slot's last record, opening the patient says \"Unable to read prescription.  HST file "
     "needs review.\" and empties the slot\nDamages found: 1 (5 files read).\n",
     "--yes", kOtherDamageLeft, nullptr},
    {"download list count beyond the file",
     [](PatientFixture& fx) {
         // A download file that holds one whole entry.
         std::string bytes = encodeDownloadFile(1, {{"Knee - Pain - Acute", 0}});
         // Byte 2 is overwritten with 3, which verify reads as the entry count: 3 are announced
         // and 1 is whole, so only that complete entry is loaded.
         bytes[2] = 3;
         writeFile(fx.dir.file("DLTREAT.KVD"), bytes);
     },
     "DLTREAT.KVD:191: count 3 beyond the file: 1 entries whole; only the complete entries are loaded (\"The "
     "stored download list (DLTREAT.KVD) is damaged.\")\nDamages found: 1 (6 files read).\n",
     "--yes", kOtherDamageLeft, nullptr},
    {"unknown head",
     [](PatientFixture& fx) { writeFile(fx.dir.file("treatmnt.kvd"), catalogueText("knee.tut", "ZZ-X9")); },
     "treatmnt.kvd:40: step 1: head \"ZZ-X9\" is not in headinfo.kvd; the head gets a placeholder record and "
     "is "
     "asked of the unit\nDamages found: 1 (5 files read).\n",
     "--yes", kOtherDamageLeft, nullptr},
    {"missing tutor page",
     [](PatientFixture& fx) { writeFile(fx.dir.file("treatmnt.kvd"), catalogueText("gone.tut", "QX-R40")); },
     "treatmnt.kvd:28: help page \"gone.tut\" missing under tutor\\; \"Info...\" shows \"Sorry, this file "
     "cannot "
     "be opened.\"\nDamages found: 1 (5 files read).\n",
     "--yes", kOtherDamageLeft, nullptr},
    {"head defaults line with a remark glued to its numbers",
     [](PatientFixture& fx) {
         // The third line glues "factory" to its last number, so it no longer splits into a model
         // code and ten numbers. Its offset of 87 is the length of the two lines before it: 32 +
         // 55 bytes.
         writeFile(fx.dir.file("headparm.def"), "# model, ten thresholds, remark\n"
                                                "QX-R40 210 090 140 040 110 070 080 070 130 100 factory\n"
                                                "QA-R620 210 090 140 040 110 070 080 070 130 100factory\n");
     },
     "headparm.def:87: head line \"QA-R620 210 090 140 040 110 070 080 070 130 100factory\" does not hold a "
     "model code and ten numbers; not sent to the unit; logged, and the practitioner is told \"No default "
     "values are available for this head.\"\nDamages found: 1 (6 files read).\n",
     "--yes", kOtherDamageLeft, nullptr},
    {"leftover temporaries",
     [](PatientFixture& fx) {
         // Three temporaries in two folders. The expected listing has them sorted by path
         // (".dltreat-Ab12Cd" first), not in the order they were written. Repair removes them with
         // empty arguments, so no --yes is needed for temporaries.
         for (const char* name :
              {"patients/patients.kvd.new", "patients/treatmnt.aux.new4711", ".dltreat-Ab12Cd"}) {
             writeFile(fx.dir.file(name), "partial");
             // Aged an hour so they count as leftovers; an unaged one is left as still being
             // written, as TemporaryJustWrittenIsLeft shows.
             ageFile(fx.dir.file(name), 3600);
         }
     },
     ".dltreat-Ab12Cd: leftover temporary file; never read by the program\n"
     "patients/patients.kvd.new: leftover temporary file; never read by the program\n"
     "patients/treatmnt.aux.new4711: leftover temporary file; never read by the program\n"
     "Damages found: 3 (5 files read).\n",
     "",
     "Remove the leftover temporary file .dltreat-Ab12Cd\n  done\n"
     "Remove the leftover temporary file patients/patients.kvd.new\n  done\n"
     "Remove the leftover temporary file patients/treatmnt.aux.new4711\n  done\n",
     "All is whole (5 files read).\n"},
    {"orphaned history, re-attached",
     [](PatientFixture& fx) { writeFile(fx.file("Q9.hst"), historyBytes({newPatientRecord()})); },
     "patients/Q9.hst: history without an index entry; no patient leads to it; a new patient with this code "
     "is "
     "refused\nDamages found: 1 (5 files read).\n",
     "--yes",
     "History without an index entry: patients/Q9.hst\n  re-attach it as patient \"Recovered Q9\"\n  done\n",
     "All is whole (6 files read).\n"},
    {"orphaned history, removed",
     [](PatientFixture& fx) {
         writeFile(fx.file("Q9.hst"), historyBytes({newPatientRecord()}));
         // The comment file beside the orphan goes with it under --remove-orphans. Neither file
         // counts as read, so both reports say 5 files.
         writeFile(fx.file("Q9.cmt"), "a long comment");
     },
     "patients/Q9.hst: history without an index entry; no patient leads to it; a new patient with this code "
     "is "
     "refused\nDamages found: 1 (5 files read).\n",
     "--yes --remove-orphans",
     "History without an index entry: patients/Q9.hst\n  remove it and its comment file (patient Q9)\n  "
     "done\n",
     "All is whole (5 files read).\n"},
    {"orphaned history, not asked",
     [](PatientFixture& fx) { writeFile(fx.file("Q9.hst"), historyBytes({newPatientRecord()})); },
     "patients/Q9.hst: history without an index entry; no patient leads to it; a new patient with this code "
     "is "
     "refused\nDamages found: 1 (5 files read).\n",
     "",
     "History without an index entry: patients/Q9.hst\n  left: not asked (no terminal; --yes re-attaches, "
     "--yes "
     "--remove-orphans removes)\n",
     nullptr},
    {"interrupted deletion",
     [](PatientFixture& fx) {
         writeFile(fx.file("Q9.hst"), historyBytes({newPatientRecord()}));
         // An empty Q9.del beside the history marks a deletion under way. Verify names it, and
         // repair leaves it for the program's next start, so the damage remains and verifyAfter is
         // null.
         writeFile(fx.file("Q9.del"), "");
     },
     "patients/Q9.hst: patient files of an interrupted deletion; the program finishes the deletion at its "
     "next start\nDamages found: 1 (5 files read).\n",
     "--yes",
     "Left to the program: patients/Q9.hst (an interrupted deletion; its next start finishes it)\nNothing to "
     "repair.\n",
     nullptr},
    {"comment file without its history, --yes",
     [](PatientFixture& fx) { writeFile(fx.file("Q8.cmt"), "left by a deletion"); },
     "patients/Q8.cmt: comment file without a history; never read by the program\nDamages found: 1 (5 files "
     "read).\n",
     "--yes",
     "Comment file without its history or index entry: patients/Q8.cmt\n  left: not asked (no terminal; "
     "--yes --remove-orphans removes it)\n",
     nullptr},
    {"comment file without its history, removed",
     [](PatientFixture& fx) { writeFile(fx.file("Q8.cmt"), "left by a deletion"); },
     "patients/Q8.cmt: comment file without a history; never read by the program\nDamages found: 1 (5 files "
     "read).\n",
     "--yes --remove-orphans",
     "Comment file without its history or index entry: patients/Q8.cmt\n  remove it (patient Q8)\n  done\n",
     "All is whole (5 files read).\n"},
};

// Parameterised over DamageCase; GetParam hands each test body one row of kDamages.
class DamagedPractice : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedPractice, VerifyReportsAndRepairRepairs) {
    // A reference into the static kDamages array, valid for the whole test.
    const DamageCase& c = GetParam();
    PatientFixture fx;
    writeWholePractice(fx);
    // The damage lands on a whole practice, so each row's report holds that damage alone.
    c.damage(fx);
    const ToolRun verify = runTool(fx, "verify");
    EXPECT_EQ(verify.out, onThisSystem(c.verify));
    // Status 1 marks damage found, where a whole practice gives 0.
    EXPECT_EQ(verify.status, 1);
    // The dry run must succeed and leave the practice as it was: the verify output straight after
    // it must equal the first one.
    const ToolRun dry = runTool(fx, std::string("repair --dry-run ") + c.repairArguments);
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(runTool(fx, "verify").out, onThisSystem(c.verify)) << "--dry-run changed nothing";
    const ToolRun repair = runTool(fx, std::string("repair ") + c.repairArguments);
    // Repair exits 0 even where it leaves the damage, or where it declines to act without a
    // terminal.
    EXPECT_EQ(repair.out, onThisSystem(c.repair));
    EXPECT_EQ(repair.status, 0);
    const ToolRun after = runTool(fx, "verify");
    // With verifyAfter null, the damage outlives repair and verify must report it unchanged.
    EXPECT_EQ(after.out, onThisSystem(c.verifyAfter ? c.verifyAfter : c.verify));
}

// Names each instance from its case name: "torn tail" becomes "torn_tail", and "orphaned history,
// removed" becomes "orphaned_history__removed".
INSTANTIATE_TEST_SUITE_P(Table, DamagedPractice, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// repair --yes alone re-attaches an orphaned history. The CSV listing then shows Q9 after P1 as
// "Recovered Q9", with CRLF line ends.
TEST(AdminRepair, ReattachedOrphanIsAPatientAgain) {
    PatientFixture fx;
    writeWholePractice(fx);
    writeFile(fx.file("Q9.hst"), historyBytes({newPatientRecord()}));
    ASSERT_EQ(runTool(fx, "repair --yes").status, 0);
    const ToolRun list = runTool(fx, "patients --format csv");
    EXPECT_EQ(list.out, "code,name,birth date,age,complexion,build\r\n"
                        "P1,Ann Example,1960-01-01,Adult,Caucasian,Mesomorph\r\n"
                        "Q9,Recovered Q9,1960-01-01,Adult,Caucasian,Mesomorph\r\n");
}

// Temporaries of the current naming: one whose writer is gone (a previous boot) is a leftover;
// another station's is not judged here.
TEST(AdminRepair, TemporariesOfTheProgramAreJudgedByTheirWriter) {
    PatientFixture fx;
    writeWholePractice(fx);
    // The boot is set to a value that differs from the current one, whatever that is, giving a
    // writer from an earlier boot of this machine.
    TemporaryOwner previousBoot = currentTemporaryOwner();
    previousBoot.boot = previousBoot.boot == "00000000" ? "00000001" : "00000000";
    // Here only the machine is changed, giving a writer on another station.
    TemporaryOwner otherMachine = currentTemporaryOwner();
    otherMachine.machine = otherMachine.machine == "00000000" ? "00000001" : "00000000";
    const std::string left = temporaryNameFor(fx.file("patients.kvd"), previousBoot);
    const std::string foreign = temporaryNameFor(fx.file("patients.kvd"), otherMachine);
    writeFile(left, "partial");
    writeFile(foreign, "partial");
    // Both are aged an hour, so the owner alone decides between them, not the age.
    ageFile(left, 3600);
    ageFile(foreign, 3600);
    // The expected name joins the system's form of "patients/" with the bare generated file name.
    const std::string leftName = onThisSystem("patients/") + fs::path(left).filename().string();
    // Only the previous-boot temporary is reported, as one damage; the other machine's temporary
    // is not judged at all.
    EXPECT_EQ(runTool(fx, "verify").out,
              leftName +
                  ": leftover temporary file; never read by the program\nDamages found: 1 (5 files read).\n");
    // Plain repair, without --yes, removes the leftover.
    EXPECT_EQ(runTool(fx, "repair").out, "Remove the leftover temporary file " + leftName + "\n  done\n");
    EXPECT_FALSE(fs::exists(left));
    // The other machine's temporary survives, since it is not judged here.
    EXPECT_TRUE(fs::exists(foreign));
}

// A temporary that is not aged is taken as still being written: repair --yes reports it as left
// and keeps it.
TEST(AdminRepair, TemporaryJustWrittenIsLeft) {
    PatientFixture fx;
    writeWholePractice(fx);
    writeFile(fx.file("patients.kvd.new"), "being written");
    const ToolRun repair = runTool(fx, "repair --yes");
    // Only the "  left: written " part is pinned; the rest of that line is not checked.
    EXPECT_NE(repair.out.find("  left: written "), std::string::npos) << repair.out;
    EXPECT_TRUE(fs::exists(fx.file("patients.kvd.new")));
}

// A station holds P1 (selected) and Q9 (its deletion under way: the index no longer names it);
// repair leaves both alone and says so.
TEST(AdminRepair, PatientsHeldByAStationAreNotTouched) {
    PatientFixture fx;
    writeWholePractice(fx);
    writeFile(fx.file("Q9.hst"), historyBytes({newPatientRecord()}));
    // The index bytes are kept so the test can prove later that repair leaves patients.kvd
    // untouched.
    const std::string indexBefore = readFile(fx.file("patients.kvd"));
    // Opened read-write with ShareNone, the two histories play a station's exclusive hold. Each
    // ASSERT_FALSE needs open to return false before the test goes on.
    SharedFile p1, q9;
    ASSERT_FALSE(p1.open(fx.file("P1.hst"), SharedFile::ReadWrite, SharedFile::ShareNone,
                         SharedFile::Disposition::OpenExisting));
    ASSERT_FALSE(q9.open(fx.file("Q9.hst"), SharedFile::ReadWrite, SharedFile::ShareNone,
                         SharedFile::Disposition::OpenExisting));

    // Held files are not read, so 4 files are read; each held file counts as a damage, which makes
    // status 1.
    const ToolRun verify = runTool(fx, "verify");
    EXPECT_EQ(
        verify.out,
        onThisSystem("patients/P1.hst: held by a station; not read; checked when the station lets it go\n"
                     "patients/Q9.hst: held by a station; not read; checked when the station lets it go\n"
                     "Damages found: 2 (4 files read).\n"));
    EXPECT_EQ(verify.status, 1);
    // Even with --remove-orphans, Q9 stays because a station holds it.
    const ToolRun repair = runTool(fx, "repair --yes --remove-orphans");
    EXPECT_EQ(repair.out,
              onThisSystem("Held by a station, not touched: patients/P1.hst\n"
                           "Held by a station, not touched: patients/Q9.hst\nNothing to repair.\n"));
    EXPECT_EQ(repair.status, 0);
    EXPECT_TRUE(fs::exists(fx.file("Q9.hst")));
    EXPECT_EQ(readFile(fx.file("patients.kvd")), indexBefore);

    // Let go, the orphan is repaired.
    q9.close();
    p1.close();
    // Once both files are let go, the same command removes Q9 as an orphan and says nothing of P1.
    EXPECT_EQ(
        runTool(fx, "repair --yes --remove-orphans").out,
        onThisSystem("History without an index entry: patients/Q9.hst\n  remove it and its comment file "
                     "(patient Q9)\n  done\n"));
    EXPECT_FALSE(fs::exists(fx.file("Q9.hst")));
}

// Usage errors exit 2 and failures while running exit 1. In each row the message goes only to
// standard error, and standard output stays empty.
TEST(AdminCommands, ErrorsGoToStandardErrorWithStatus) {
    PatientFixture fx;
    writeWholePractice(fx);
    const struct {
        const char* arguments;
        int status;
        const char* err;
    } cases[] = {
        {"frobnicate", 2,
         "kelvora-admin: unknown command \"frobnicate\"; \"kelvora-admin --help\" lists the commands\n"},
        {"verify --colour", 2, "kelvora-admin: unknown option \"--colour\" for verify\n"},
        {"patients --format xml", 2, "kelvora-admin: unknown output format \"xml\": text, csv or json\n"},
        {"history", 2, "kelvora-admin: history needs a patient code\n"},
        {"history ZZ", 1, "kelvora-admin: no patient has the code ZZ\n"},
        {"backup --to /nonexistent-folder", 1,
         "kelvora-admin: the folder /nonexistent-folder does not exist\n"},
        {"catalogue check", 2, "kelvora-admin: use \"kelvora-admin catalogue lint\"\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool(fx, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.err, c.err) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

// No practice is written, so each command's help must work without one. The check rfind(prefix, 0)
// == 0 tests that the output starts with the usage line.
TEST(AdminCommands, HelpPerCommand) {
    PatientFixture fx;
    for (const char* command : {"patients", "history", "export", "verify", "repair", "backup", "catalogue"}) {
        const ToolRun run = runTool(fx, std::string(command) + " --help");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind(std::string("Usage: kelvora-admin ") + command, 0), 0u) << run.out;
    }
    // General help starts with the usage line that shows the --practice option.
    EXPECT_EQ(runTool(fx, "--help").out.rfind("Usage: kelvora-admin [--practice DIR]", 0), 0u);
}

TEST(AdminCommands, PatientsAsTextCsvAndJson) {
    PatientFixture fx;
    writeWholePractice(fx);
    // \xEB is ë in Latin-1; the text and CSV outputs show the name as "Zoë".
    PatientIndexEntry second = makeEntry("Zo\xEB \"Zed\" Ng", "Z2");
    // Month 11 comes out as December ("1960-12-31"), so months count from 0; the day is shown as
    // set.
    second.setBirthMonth(11);
    second.setBirthDay(31);
    // Age 2 is shown as "Senior".
    second.setAge(2);
    writeFile(fx.file("patients.kvd"), indexBytes({makeEntry("Ann Example", "P1"), second}));
    // Each text column is as wide as its widest cell plus two spaces. The name column is 14 wide,
    // from "Zoë \"Zed\" Ng" (12 characters, with ë as one) plus 2, so "Ann Example" (11
    // characters) gets three spaces after it.
    EXPECT_EQ(runTool(fx, "patients").out,
              "code  name          birth date  age     complexion  build\n"
              "P1    Ann Example   1960-01-01  Adult   Caucasian   Mesomorph\n"
              "Z2    Zoë \"Zed\" Ng  1960-12-31  Senior  Caucasian   Mesomorph\n");
    // CSV quotes a field that holds quotes and doubles the quotes inside it; lines end in CRLF.
    EXPECT_EQ(
        runTool(fx, "patients --code Z2 --format csv").out,
        "code,name,birth date,age,complexion,build\r\nZ2,\"Zoë \"\"Zed\"\" Ng\",1960-12-31,Senior,Caucasian,"
        "Mesomorph\r\n");
    // The name filter picks P1; JSON gives an array with one object per patient.
    EXPECT_EQ(runTool(fx, "patients --name 'Ann Example' --format json").out,
              "[\n {\"code\": \"P1\", \"name\": \"Ann Example\", \"birth date\": \"1960-01-01\", \"age\": "
              "\"Adult\", "
              "\"complexion\": \"Caucasian\", \"build\": \"Mesomorph\"}\n]\n");
    // A code that matches no patient exits 1.
    EXPECT_EQ(runTool(fx, "patients --code NOPE").status, 1);
}

TEST(AdminCommands, HistoryListsTheViewsLines) {
    PatientFixture fx;
    writeWholePractice(fx);
    const ToolRun text = runTool(fx, "history P1");
    EXPECT_EQ(text.status, 0);
    // The first column holds each record's offset, right-aligned; the patient's comment "felt
    // warm" follows on its own line under the treatment.
    EXPECT_EQ(text.out,
              "         4       New patient entered on Jan  5, 2014\n"
              "        74     A Prescribed \"Knee - Pain - Acute\" on Jan  5, 2014\n"
              "       424  *  A Treatment #1 of 6 on Jan  5, 2014:   2.400 J/cm² applied, Total time=60 s\n"
              "            felt warm\n");
    const ToolRun csv = runTool(fx, "history P1 --format csv");
    // The CSV row carries the offset, the ISO date, the view's line as a quoted field, the record
    // kind and slot, and the prescription's raw catalogue fields.
    EXPECT_NE(
        csv.out.find("74,2014-01-05,\"   A Prescribed \"\"Knee - Pain - Acute\"\" on Jan  5, 2014\","
                     "prescription,A,,,7,,,,7 6 1; knee.tut; QX-I500 60 0 0 100 5000 5000 0 0 0 0,\r\n"),
        std::string::npos)
        << csv.out;
    EXPECT_NE(csv.out.find(",application,A,1,6,0,100,2400,60,,felt warm\r\n"), std::string::npos) << csv.out;
}

TEST(AdminCommands, HistoryHeldByAStationIsRefused) {
    PatientFixture fx;
    writeWholePractice(fx);
    SharedFile held;
    ASSERT_FALSE(held.open(fx.file("P1.hst"), SharedFile::ReadWrite, SharedFile::ShareNone,
                           SharedFile::Disposition::OpenExisting));
    const ToolRun run = runTool(fx, "history P1");
    EXPECT_EQ(run.status, 1);
    // A history held exclusively by a station is refused with status 1 instead of being read.
    EXPECT_EQ(run.err,
              "kelvora-admin: the history of P1 is held by a station; try again when it is let go\n");
}

TEST(AdminCommands, BackupAsTheProgramMakesIt) {
    // Skipped on Windows when no zip program is found.
    if (windowsWithoutZip()) GTEST_SKIP() << kNoZipProgram;
    PatientFixture fx;
    writeWholePractice(fx);
    // A conversion backup, which the archive must leave out.
    writeFile(fx.file("P1.bak"), "old conversion backup");
    fs::create_directory(fx.dir.file("safe"));
    const ToolRun run = runTool(fx, "backup --to '" + fx.dir.file("safe") + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Backup written to " + fx.dir.file("safe/patients.zip") + "\n");
    const std::string zip = readFile(fx.dir.file("safe/patients.zip"));
    // A ZIP archive starts with the local file header signature "PK\x03\x04".
    EXPECT_EQ(zip.rfind("PK\x03\x04", 0), 0u);
    // Without folder names, all but the conversion backup.
    EXPECT_NE(zip.find("P1.hst"), std::string::npos);
    EXPECT_NE(zip.find("patients.kvd"), std::string::npos);
    EXPECT_EQ(zip.find("P1.bak"), std::string::npos);
    // No entry name lies under patients/, so the files are stored without folders.
    EXPECT_EQ(zip.find("patients/"), std::string::npos);
    // The temporary archive name patients.new.zip is gone after success.
    EXPECT_FALSE(fs::exists(fx.dir.file("safe/patients.new.zip")));
    // A successful backup writes lastyear= into kelvora.INI.
    EXPECT_NE(readFile(fx.dir.file("kelvora.INI")).find("lastyear="), std::string::npos);
}

TEST(AdminCommands, BackupWithoutZipFailsAndKeepsThePreviousArchive) {
    PatientFixture fx;
    writeWholePractice(fx);
    fs::create_directory(fx.dir.file("safe"));
    writeFile(fx.dir.file("safe/patients.zip"), "the previous backup");
    // PATH=/nonexistent keeps the zip program from being found.
    const ToolRun run = runTool(fx, "backup --to '" + fx.dir.file("safe") + "'", "PATH=/nonexistent");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Warning: Backup operation was NOT successful. Missing Info-ZIP utility.\n"
                       "kelvora-admin: the backup was not made (the error log KelvoraError.txt says why)\n");
    // The previous archive is left untouched, and lastyear= is not written.
    EXPECT_EQ(readFile(fx.dir.file("safe/patients.zip")), "the previous backup");
    EXPECT_EQ(readFile(fx.dir.file("kelvora.INI")).find("lastyear="), std::string::npos);
}

TEST(AdminCommands, CatalogueLint) {
    PatientFixture fx;
    writeWholePractice(fx);
    // A whole practice lints clean from 1 file read.
    EXPECT_EQ(runTool(fx, "catalogue lint").out, "The catalogues are whole (1 files read).\n");
    // A custom file with three faults: the field "1OO" spelled with letter O's, "Short" announcing
    // 2 steps with only 1 following, and the header "7 x".
    writeFile(fx.file("treatmnt.aux"),
              "Own\n\tArm\n\t\tShort\n\t\t\t7 6 2\n\t\t\t\n"
              "\t\t\tQX-R40 60 0 0 1OO 400 400 0 0 0 0\n\t\tOdd\n\t\t\t7 x\n\t\t\t\n");
    const ToolRun lint = runTool(fx, "catalogue lint --format csv");
    // Treatment faults sit at the treatment line and step faults at the step line: "Short" at 9 (4
    // + 5), the step at 30 (9 + 8 + 9 + 4), and "Odd" at 73 (30 + 37 + 6). Field 5 counts the head
    // name as field 1.
    EXPECT_EQ(
        lint.out,
        onThisSystem(
            "file,offset,damage,program\r\n"
            "patients/treatmnt.aux,30,\"step 1: field 5 \"\"1OO\"\" is not a number\",read as 0; the fields "
            "after it "
            "move up one place\r\n"
            "patients/treatmnt.aux,9,\"treatment \"\"Short\"\" names 2 steps; 1 follow\",\"choosing it shows "
            "\"\"Sorry, "
            "parameters are not yet defined for this treatment.\"\"\"\r\n"
            "patients/treatmnt.aux,73,\"treatment header \"\"7 x\"\" is not three numbers\",\"choosing it "
            "shows "
            "\"\"Sorry, parameters are not yet defined for this treatment.\"\"\"\r\n"));
    // Any lint damage gives status 1.
    EXPECT_EQ(lint.status, 1);
}

} // namespace
} // namespace kelvora::test
