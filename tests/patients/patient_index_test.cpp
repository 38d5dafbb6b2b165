/*
 * Tests the patient index file: its layout (a 4-byte header, then 64-byte entries whose last four
 * bytes pack the details bits), lookups, in-place rewrites and deletions. Deletions are tested for
 * damaged indexes, for files held by another station, and for a process killed part way followed
 * by start-up recovery through deletion marks. Several tests run a child process as a second
 * station to check that concurrent writers are serialised and lose no entry. The last group covers
 * how missing, held, short or foreign indexes are reported.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>

#include "patient_fixture.h"
#include "patients/patient_deletion.h"
#include "patients/patient_files.h"
#include "patients/patient_index.h"
#include "platform/folder_files.h"
#include "platform/shared_file.h"
#include "support/child_process.h"
#include "support/folders.h"
#include "support/held_replace.h"

using namespace kelvora;
using namespace kelvora::test;

namespace {

std::vector<std::string> codesInIndex(PatientSession& session) {
    std::vector<std::string> codes;
    for (const auto& e : session.readIndexEntries()) codes.push_back(e.code);
    return codes;
}

} // namespace

TEST(PatientIndex, FreshIndexHoldsOnlyTheHeaderThenOneEntry) {
    PatientFixture fx;
    // Opening a missing index for writing creates it and shows a "not found" warning. Closing
    // without an append leaves only the header.
    ASSERT_TRUE(fx.session.openIndexForWriting());
    fx.session.closeIndex();
    EXPECT_EQ(readFile(fx.file("patients.kvd")), std::string("\x02\x40\0\0", 4));
    EXPECT_NE(fx.shownTexts().find(onThisSystem(
                  "[WARNING: Patient Index File] Patient Index: patients/patients.kvd not found.")),
              std::string::npos);

    PatientIndexEntry e = makeEntry("Ada Lovelace", "AL01");
    e.setAge(2);
    e.setComplexion(1);
    e.setBuild(2);
    e.setBirthDay(31);
    e.setBirthMonth(11);
    e.setBirthYear(2047);
    addPatient(fx.session, e);
    const std::string bytes = readFile(fx.file("patients.kvd"));
    ASSERT_EQ(bytes.size(), 68u);
    // The name starts at offset 4, right after the header, and is stored with its terminating
    // zero.
    EXPECT_EQ(bytes.substr(4, 13), std::string("Ada Lovelace\0", 13));
    // The code sits at offset 55 in the file, 51 bytes into the entry.
    EXPECT_EQ(bytes.substr(55, 5), std::string("AL01\0", 5));
    // age 2, complexion 1, build 2, day 31, year 2047, month 11: bits packed little-endian.
    const std::uint32_t details = 2u | (1u << 3) | (2u << 6) | (31u << 9) | (2047u << 16) | (11u << 27);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<unsigned char>(bytes[64 + i]), (details >> (8 * i)) & 0xFF) << i;
}

TEST(PatientIndex, EntryFieldsKeepTheirBitsAtTheirLimits) {
    struct {
        int age, complexion, build, day, year, month;
    } cases[] = {{0, 0, 0, 1, 1870, 0}, {7, 7, 7, 31, 2047, 11}, {2, 1, 0, 0, 0, 15}};
    for (const auto& c : cases) {
        PatientIndexEntry e;
        // Bit 31 and bits 14-15 lie outside every field, so setters and the encoder must carry
        // them through untouched.
        e.details = 0x80000000u | (3u << 14); // reserved bits stay untouched by the setters
        e.setAge(c.age);
        e.setComplexion(c.complexion);
        e.setBuild(c.build);
        e.setBirthDay(c.day);
        e.setBirthYear(c.year);
        e.setBirthMonth(c.month);
        unsigned char raw[kIndexEntrySize];
        encodeIndexEntry(e, raw);
        const PatientIndexEntry back = decodeIndexEntry(raw);
        EXPECT_EQ(back.age(), c.age);
        EXPECT_EQ(back.complexion(), c.complexion);
        EXPECT_EQ(back.build(), c.build);
        EXPECT_EQ(back.birthDay(), c.day);
        EXPECT_EQ(back.birthYear(), c.year);
        EXPECT_EQ(back.birthMonth(), c.month);
        EXPECT_EQ(back.details & (0x80000000u | (3u << 14)), 0x80000000u | (3u << 14));
    }
}

TEST(PatientIndex, UnterminatedTextFieldsReadAsBoundedText) {
    unsigned char raw[kIndexEntrySize];
    // No zero byte anywhere, so decoding must stop at each field's width: 50 for the name and 8
    // for the code.
    std::fill(raw, raw + sizeof raw, 'X');
    const PatientIndexEntry e = decodeIndexEntry(raw);
    EXPECT_EQ(std::string(e.name).size(), 50u);
    EXPECT_EQ(std::string(e.code).size(), 8u);
}

TEST(PatientIndex, CheckUniqueAndSearch) {
    PatientFixture fx;
    addPatient(fx.session, makeEntry("Ann", "A1"));
    addPatient(fx.session, makeEntry("Bob", "B2"));
    fx.session.openIndexForReading();
    struct {
        const char* name;
        const char* code;
        int expected;
    } cases[] = {{"Cy", "C3", 0},  {"Cy", "B2", 1},  {"Bob", "Z9", 2},
                 {"Bob", "B2", 2}, {"Ann", "B2", 2}, {"bob", "b2", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(fx.session.checkUnique(c.name, c.code), c.expected) << c.name << "/" << c.code;
    EXPECT_TRUE(fx.session.nameTakenByAnother("Bob", "A1"));
    // The entry whose code is given is excluded, so renaming a patient to its own name is allowed.
    EXPECT_FALSE(fx.session.nameTakenByAnother("Bob", "B2")); // a patient keeps its own name
    EXPECT_FALSE(fx.session.nameTakenByAnother("Cy", "A1"));
    // The flag chooses the key: true searches by code, false by name.
    EXPECT_TRUE(fx.session.findEntry("B2", true));
    EXPECT_TRUE(fx.session.findEntry("Ann", false));
    EXPECT_EQ(fx.session.fetchEntry(true, "B2").nameText(), "Bob");
    fx.session.closeIndex();
    EXPECT_EQ(fx.messages.count(), 1u); // only the "created" warning
}

TEST(PatientIndex, MissingEntryGivesNotFoundAndKeepsTheCurrentPatient) {
    PatientFixture fx;
    addPatient(fx.session, makeEntry("Ann", "A1"));
    fx.messages.clear();
    fx.session.currentPatient() = makeEntry("Current", "CUR");
    fx.session.openIndexForReading();
    EXPECT_FALSE(fx.session.findEntry("a1", true)); // codes compare case-sensitively
    // A missing code leaves the current patient as it was and returns it, not an empty entry.
    EXPECT_EQ(fx.session.fetchEntry(true, "GONE").nameText(), "Current");
    fx.session.closeIndex();
    ASSERT_EQ(fx.messages.count(), 2u);
    // Two messages in all, the first being "Not Found".
    EXPECT_EQ(fx.messages.shown()[0].caption, "Not Found");
    EXPECT_EQ(fx.messages.shown()[0].text,
              "Patient record not found - perhaps it was deleted by another station.\nPlease try again.");
}

TEST(PatientIndex, RewriteReplacesTheEntryInPlaceAndKeepsReservedBits) {
    PatientFixture fx;
    addPatient(fx.session, makeEntry("Ann", "A1"));
    addPatient(fx.session, makeEntry("Bob", "B2"));
    std::string bytes = readFile(fx.file("patients.kvd"));
    // Offset 131 is the fourth, highest byte of the second entry's details word: 4 header + 64
    // first entry + 60 + 3.
    bytes[64 + 64 + 3] |= static_cast<char>(0x80); // Bob's reserved bit 31
    writeFile(fx.file("patients.kvd"), bytes);
    fx.session.currentPatient() = makeEntry("Robert", "B2");
    fx.session.currentPatient().setAge(2);
    ASSERT_TRUE(fx.session.openIndexForWriting());
    EXPECT_TRUE(fx.session.rewriteEntry("B2"));
    fx.session.closeIndex();
    const auto entries = fx.session.readIndexEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].nameText(), "Ann");
    EXPECT_EQ(entries[1].nameText(), "Robert");
    EXPECT_EQ(entries[1].age(), 2);
    // The rewrite changed name and age in place at the same position, and still kept the reserved
    // bit set directly in the file.
    EXPECT_TRUE(entries[1].details & 0x80000000u);
}

TEST(PatientIndex, DeleteKeepsTheOthersInOrderAndRemovesTheFiles) {
    struct {
        const char* removed;
        std::vector<std::string> left;
    } cases[] = {{"A1", {"B2", "C3"}}, {"B2", {"A1", "C3"}}, {"C3", {"A1", "B2"}}};
    for (const auto& c : cases) {
        PatientFixture fx;
        // Deletion replaces the index while it is held. The test is skipped where the helper
        // reports that this cannot be done.
        if (test::wineRefusesHeldReplace(fx.file(""))) GTEST_SKIP() << test::kNoHeldReplace;
        for (const char* code : {"A1", "B2", "C3"})
            addPatient(fx.session, makeEntry(std::string("N") + code, code));
        writeFile(fx.file(std::string(c.removed) + ".hst"), "h");
        writeFile(fx.file(std::string(c.removed) + ".cmt"), "c");
        fx.session.deleteEntry(c.removed);
        EXPECT_EQ(codesInIndex(fx.session), c.left) << c.removed;
        // 132 bytes is the header plus the two kept 64-byte entries.
        EXPECT_EQ(readFile(fx.file("patients.kvd")).size(), 4u + 2 * 64);
        EXPECT_FALSE(::access(fx.file(std::string(c.removed) + ".hst").c_str(), F_OK) == 0);
        EXPECT_FALSE(::access(fx.file(std::string(c.removed) + ".cmt").c_str(), F_OK) == 0);
    }
    PatientFixture fx;
    addPatient(fx.session, makeEntry("Only", "O1"));
    fx.session.deleteEntry("O1");
    // Deleting the sole entry leaves a header-only file, not an empty or missing one.
    EXPECT_EQ(readFile(fx.file("patients.kvd")), std::string("\x02\x40\0\0", 4));
}

// A code listed more than once (a damaged index) loses every entry; the others keep their bytes
// and their order, however the kept entries lie between the deleted ones.
TEST(PatientIndex, DeleteOfACodeListedOftenKeepsEveryOtherEntryWhole) {
    const std::vector<std::vector<const char*>> cases = {
        {"X9", "A1", "X9", "B2", "C3", "X9", "X9", "D4", "X9"}, {"A1", "X9", "X9", "B2"}, {"X9", "X9"}};
    for (const auto& codes : cases) {
        PatientFixture fx;
        if (test::wineRefusesHeldReplace(fx.file(""))) GTEST_SKIP() << test::kNoHeldReplace;
        std::vector<PatientIndexEntry> all, left;
        for (const char* code : codes) {
            // Names and ages differ per position, so any kept entry that was shifted or mixed with
            // another would change the bytes.
            PatientIndexEntry e = makeEntry(std::string("N") + code + std::to_string(all.size()), code);
            e.setAge(static_cast<int>(all.size() % 8));
            all.push_back(e);
            if (std::string(code) != "X9") left.push_back(e);
        }
        writeFile(fx.file("patients.kvd"), indexBytes(all));
        EXPECT_TRUE(fx.session.deleteEntry("X9")) << codes.size();
        // The expected file is built from the kept entries in their original order. For {"X9",
        // "X9"} it is the header alone.
        EXPECT_EQ(readFile(fx.file("patients.kvd")), indexBytes(left)) << codes.size();
    }
}

TEST(PatientIndex, DeleteOfAPatientOpenAtAnotherStationIsRefused) {
    PatientFixture fx;
    addPatient(fx.session, makeEntry("Ann", "A1"));
    writeFile(fx.file("A1.hst"), "held");
    // This process is the station that has the patient open; the child tries the deletion.
    SharedFile held;
    // This process holds A1.hst with no sharing, as the station with the patient open would. The
    // deletion must run in the child to meet that hold.
    ASSERT_FALSE(held.open(fx.file("A1.hst"), SharedFile::ReadWrite, SharedFile::ShareNone,
                           SharedFile::Disposition::OpenExisting));
    fx.messages.clear();
    const int status = test::runInChild([&] {
        const bool deleted = fx.session.deleteEntry("A1");
        const auto shown = fx.messages.shown();
        const bool told =
            shown.size() == 1 && shown[0].caption == "File Access Error" &&
            shown[0].text == onThisSystem("Patient file patients/A1.hst is currently open by another user.");
        return (deleted ? 1 : 0) | (told ? 0 : 2);
    });
    ASSERT_GE(status, 0);
    EXPECT_EQ(status & 1, 0) << "the deletion went ahead";
    EXPECT_EQ(status & 2, 0) << "the refusal was not told";
    // Closed before the checks, because a hold that shares nothing keeps even this process's other
    // opens out on Windows.
    held.close();
    EXPECT_EQ(codesInIndex(fx.session), std::vector<std::string>{"A1"});
    EXPECT_EQ(readFile(fx.file("A1.hst")), "held");
}

// A station killed at any moment of a deletion leaves the old index or the new one, never a mix;
// the next start finishes or undoes it, so that the patient's files go with the entry and no
// orphan keeps the code from a new patient.
TEST(PatientIndex, DeleteKilledAtAnyMomentLeavesTheOldIndexOrTheNew) {
    PatientFixture fx;
    if (test::wineRefusesHeldReplace(fx.file(""))) GTEST_SKIP() << test::kNoHeldReplace;
    std::vector<PatientIndexEntry> entries;
    // 5000 entries make an index of 4 + 5000 × 64 = 320004 bytes, so a kill has time to land in
    // the middle of a replacement.
    for (int i = 0; i < 5000; ++i)
        entries.push_back(makeEntry("Name " + std::to_string(i), "C" + std::to_string(i)));
    const std::string before = indexBytes(entries);
    const std::string after = indexBytes(std::vector<PatientIndexEntry>(entries.begin() + 1, entries.end()));
    // Each run restores the old index and C0's files, then starts a separate session in a child,
    // as another station would.
    auto deleteInChild = [&] {
        writeFile(fx.file("patients.kvd"), before);
        writeFile(fx.file("C0.hst"), "history");
        writeFile(fx.file("C0.cmt"), "comments");
        return std::make_unique<test::ChildProcess>([] {
            Heads stationHeads;
            PatientSession station{stationHeads}; // another station's
            station.deleteEntry("C0");
            return 0;
        });
    };
    // One whole deletion tells how long the kills may wait.
    const auto t0 = std::chrono::steady_clock::now();
    deleteInChild()->wait();
    const auto whole =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    ASSERT_EQ(readFile(fx.file("patients.kvd")), after);

    std::mt19937 random(std::random_device{}());
    // Kill times are spread evenly from 0 to the measured length of one whole deletion, so early,
    // middle and late kills are all tried.
    std::uniform_int_distribution<long> at(0, whole.count());
    int oldIndex = 0, newIndex = 0, ended = 0;
    for (int kill = 0; kill < 100; ++kill) {
        const auto child = deleteInChild();
        std::this_thread::sleep_for(std::chrono::microseconds(at(random)));
        child->kill();
        // A status of 0 or more means the child ended before the kill reached it.
        if (child->wait() >= 0) ++ended;
        const std::string bytes = readFile(fx.file("patients.kvd"));
        // Recovery runs after the index bytes are read, so the check sees what the killed station
        // left and not what recovery did.
        finishInterruptedDeletions(fx.session);
        const bool filesKept =
            readFile(fx.file("C0.hst")) == "history" && readFile(fx.file("C0.cmt")) == "comments";
        const bool filesGone = !fileExists(fx.file("C0.hst")) && !fileExists(fx.file("C0.cmt"));
        if (bytes == before) {
            ++oldIndex;
            EXPECT_TRUE(filesKept) << "kill " << kill << ": the patient lost its files";
        } else if (bytes == after) {
            ++newIndex;
            EXPECT_TRUE(filesGone) << "kill " << kill << ": the deleted patient's files stayed";
        } else {
            ADD_FAILURE() << "kill " << kill << ": an index of " << bytes.size() << " bytes";
        }
        EXPECT_FALSE(fileExists(deletionMarkPath("C0"))) << "kill " << kill;
        // Recovery only finishes or undoes the file removals. It never rewrites the index itself.
        EXPECT_EQ(readFile(fx.file("patients.kvd")), bytes) << "kill " << kill;
    }
    std::printf("deletion of %ld us; 100 kills: %d old index, %d new index, %d of them after the end\n",
                static_cast<long>(whole.count()), oldIndex, newIndex, ended);
}

// A station appending while another deletes: every append lands in the index that stays. Each
// side retries what the other's hold refuses; one refused again and again is a fault (on Windows,
// an index that cannot be replaced while its writer holds it), not a busy index.
TEST(PatientIndex, AppendsOfAnotherStationDuringDeletesAreKept) {
    PatientFixture fx;
    // 20000 refusals at 100 µs each allow at least two seconds of waiting before a side gives up.
    constexpr int kSeeded = 60, kAppended = 60, kRefusals = 20000;
    std::vector<PatientIndexEntry> seeded;
    for (int i = 0; i < kSeeded; ++i)
        seeded.push_back(makeEntry("S" + std::to_string(i), "S" + std::to_string(i)));
    writeFile(fx.file("patients.kvd"), indexBytes(seeded));
    if (!test::heldFilesAreReplaceable(fx.file(""))) GTEST_SKIP() << test::kNoHeldReplace;
    test::ChildProcess child([] {
        Heads stationHeads;
        PatientSession station{stationHeads}; // another station's
        for (int i = 0; i < kAppended; ++i) {
            station.currentPatient() = makeEntry("A" + std::to_string(i), "A" + std::to_string(i));
            // A refused open is silent. The child waits and tries again, and returns 1 once the
            // retries run out.
            for (int refused = 0; !station.openIndexForWriting(); ++refused) {
                if (refused == kRefusals) return 1;
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            station.appendEntry();
            station.closeIndex();
        }
        return 0;
    });
    for (int i = 0; i < kSeeded; ++i) {
        int refused = 0;
        // deleteEntry returning false is treated as refused by the appender's hold, and the same
        // code is tried again.
        while (!fx.session.deleteEntry("S" + std::to_string(i)) && refused++ < kRefusals)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        ASSERT_LT(refused, kRefusals) << "the deletion of S" << i << " was never allowed";
    }
    EXPECT_EQ(child.wait(), 0);
    std::vector<std::string> expected;
    for (int i = 0; i < kAppended; ++i) expected.push_back("A" + std::to_string(i));
    // Every seeded code is gone and the appended codes remain in the order they were written, so
    // no append was lost in a replacement.
    EXPECT_EQ(codesInIndex(fx.session), expected);
    EXPECT_EQ(fx.messages.count(), 0u);
}

// What a mark found at start-up means follows from the index: the code still listed means the
// index was never replaced; the code gone means the files are the deleted patient's.
TEST(PatientIndex, MarkedDeletionIsUndoneOrFinishedByWhatTheIndexSays) {
    PatientFixture fx;
    addPatient(fx.session, makeEntry("Kept", "K1"));
    for (const char* code : {"K1", "G1"}) {
        writeFile(fx.file(std::string(code) + ".hst"), "history");
        writeFile(fx.file(std::string(code) + ".cmt"), "comments");
        // Both codes are marked with files present, but only K1 is still in the index.
        ASSERT_TRUE(markDeletion(code));
    }
    const std::string index = readFile(fx.file("patients.kvd"));
    fx.messages.clear();
    finishInterruptedDeletions(fx.session);
    // K1 is still listed, so its index was never replaced. Its files stay and only the mark is
    // removed.
    EXPECT_EQ(readFile(fx.file("K1.hst")), "history");
    EXPECT_EQ(readFile(fx.file("K1.cmt")), "comments");
    // G1 is not listed, so the deletion had replaced the index. Its files are removed to finish
    // it.
    EXPECT_FALSE(fileExists(fx.file("G1.hst")));
    EXPECT_FALSE(fileExists(fx.file("G1.cmt")));
    for (const char* code : {"K1", "G1"}) EXPECT_FALSE(fileExists(deletionMarkPath(code))) << code;
    EXPECT_EQ(readFile(fx.file("patients.kvd")), index);
    EXPECT_EQ(fx.messages.count(), 0u) << fx.shownTexts();
}

// A patient open at another station keeps its files; the mark stays for the next start.
TEST(PatientIndex, MarkedDeletionWaitsWhileTheFilesAreHeld) {
    PatientFixture fx;
    addPatient(fx.session, makeEntry("Kept", "K1"));
    writeFile(fx.file("G1.hst"), "history");
    ASSERT_TRUE(markDeletion("G1"));
    {
        SharedFile held;
        ASSERT_FALSE(held.open(fx.file("G1.hst"), SharedFile::ReadWrite, SharedFile::ShareNone,
                               SharedFile::Disposition::OpenExisting));
        finishInterruptedDeletions(fx.session);
        char bytes[16] = {};
        // The held file still has its 7 bytes, so recovery neither removed nor truncated a file it
        // could not take.
        EXPECT_EQ(held.read(bytes, sizeof bytes), 7); // through the hold: Windows lets no other open read
        EXPECT_EQ(std::string(bytes, 7), "history");
        EXPECT_TRUE(fileExists(deletionMarkPath("G1")));
    }
    // With the hold gone, the next recovery finishes the deletion and clears the mark.
    finishInterruptedDeletions(fx.session);
    EXPECT_FALSE(fileExists(fx.file("G1.hst")));
    EXPECT_FALSE(fileExists(deletionMarkPath("G1")));
}

TEST(PatientIndex, DeleteOfAnInvalidCodeRemovesNoFile) {
    PatientFixture fx;
    if (test::wineRefusesHeldReplace(fx.file(""))) GTEST_SKIP() << test::kNoHeldReplace;
    // "../x" is not a valid code ('.' and '/' are refused), so building "../x.hst" from it, a file
    // one folder up, must not happen.
    writeFile(fx.file("patients.kvd"), indexBytes({makeEntry("Bad", "../x")}));
    writeFile(fx.dir.file("x.hst"), "keep");
    fx.session.deleteEntry("../x");
    EXPECT_EQ(readFile(fx.dir.file("x.hst")), "keep");
    // The entry still leaves the index, even though no file is touched.
    EXPECT_TRUE(codesInIndex(fx.session).empty());
}

TEST(PatientIndex, WrongRecordSizeInTheHeaderIsReportedAndTheProgramGoesOn) {
    PatientFixture fx;
    writeFile(fx.file("patients.kvd"), std::string("\xF9\x38\0\0", 4));
    // An unexpected header is reported but does not stop the index from being used.
    EXPECT_TRUE(fx.session.indexAvailable());
    ASSERT_EQ(fx.messages.count(), 1u);
    EXPECT_EQ(fx.messages.shown()[0].caption, "File Version Error");
    EXPECT_EQ(fx.messages.shown()[0].text, "Patient file is version -7 instead of 2\nrecord size differs!");
}

// A history folder that cannot be made: the failure is told, and no new index is claimed.
TEST(PatientIndex, FolderThatCannotBeMadeFailsTheFirstWrite) {
    PatientFixture fx;
    removeFolder(fx.dir.file("patients"));
    // A plain file named "patients" stands where the folder must be made.
    writeFile(fx.dir.file("patients"), "a file where the folder should be");
    EXPECT_FALSE(fx.session.openIndexForWriting());
    EXPECT_FALSE(fx.session.indexIsOpen());
    // One message names the index path, and the same caption is written to the error log.
    ASSERT_EQ(fx.messages.count(), 1u) << fx.shownTexts();
    EXPECT_EQ(fx.messages.shown()[0].caption, "Patient Index File");
    EXPECT_NE(fx.messages.shown()[0].text.find(onThisSystem("patients/patients.kvd")), std::string::npos);
    EXPECT_NE(fx.errorLog().find("Patient Index File"), std::string::npos);
}

TEST(PatientIndex, MissingIndexIsQuietlyNotAvailable) {
    PatientFixture fx;
    // A missing index is an ordinary state before the first patient, so it raises no message,
    // unlike the held index below.
    EXPECT_FALSE(fx.session.indexAvailable());
    EXPECT_EQ(fx.messages.count(), 0u);
}

TEST(PatientIndex, IndexThatCannotBeOpenedSaysWhy) {
    PatientFixture fx;
    writeFile(fx.file("patients.kvd"), indexBytes({}));
    SharedFile held; // a holder that shares nothing
    ASSERT_FALSE(held.open(fx.file("patients.kvd"), SharedFile::ReadWrite, SharedFile::ShareNone,
                           SharedFile::Disposition::OpenExisting));
    // Another holder that shares nothing makes the index unavailable, and reading gives an empty
    // list instead of failing.
    EXPECT_FALSE(fx.session.indexAvailable());
    EXPECT_TRUE(fx.session.readIndexEntries().empty());
    ASSERT_EQ(fx.messages.count(), 2u);
    EXPECT_EQ(fx.messages.shown()[0].caption, "Error: Patient Index File");
    EXPECT_NE(fx.messages.shown()[0].text.find(onThisSystem(" patients/patients.kvd")), std::string::npos);
    EXPECT_NE(fx.errorLog().find("PatientIndex"), std::string::npos);
}

TEST(PatientIndex, IncompleteEntriesAreIgnoredAndAppendsStayAligned) {
    PatientFixture fx;
    std::string bytes = indexBytes({makeEntry("Ann", "A1")});
    // Ten stray bytes after a whole entry are less than one entry and are skipped when the index
    // is read.
    bytes += std::string(10, 'Z'); // a write cut short
    writeFile(fx.file("patients.kvd"), bytes);
    addPatient(fx.session, makeEntry("Bob", "B2"));
    // The new entry starts at 68, where the stray bytes began, so the file stays a whole number of
    // entries: 4 + 2 × 64.
    EXPECT_EQ(readFile(fx.file("patients.kvd")).size(), 4u + 2 * 64);
    EXPECT_EQ(codesInIndex(fx.session), (std::vector<std::string>{"A1", "B2"}));
    EXPECT_NE(fx.errorLog().find("incomplete entry"), std::string::npos);

    // A two-byte file is less than a header. The append treats it as no index and writes a fresh
    // header plus one entry.
    writeFile(fx.file("patients.kvd"), std::string("\x02\x40", 2)); // header cut short
    addPatient(fx.session, makeEntry("Cy", "C3"));
    EXPECT_EQ(readFile(fx.file("patients.kvd")), indexBytes({makeEntry("Cy", "C3")}));
}

TEST(PatientIndex, WritersAreSerialisedAndNoAppendIsLost) {
    PatientFixture fx;
    ASSERT_TRUE(fx.session.openIndexForWriting());
    fx.session.closeIndex();
    constexpr int kEach = 40;
    // Each process appends, retrying while the other one writes.
    auto appendMany = [&](const char* prefix) {
        for (int i = 0; i < kEach; ++i) {
            fx.session.currentPatient() = makeEntry(prefix + std::to_string(i), prefix + std::to_string(i));
            while (!fx.session.openIndexForWriting())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            fx.session.appendEntry();
            fx.session.closeIndex();
        }
    };
    // The forked child starts with its own copy of the fixture's session but writes the same index
    // file. Each side retries while the other holds it.
    test::ChildProcess child([&] {
        appendMany("C");
        return 0;
    });
    appendMany("P");
    child.wait();
    EXPECT_EQ(codesInIndex(fx.session).size(), 2u * kEach);
    // 80 entries, and 4 + 80 × 64 = 5124 bytes, so no append overwrote another.
    EXPECT_EQ(readFile(fx.file("patients.kvd")).size(), 4u + 2 * kEach * 64);
}

TEST(PatientIndex, SecondWriterIsRefusedWithoutAMessage) {
    PatientFixture fx;
    ASSERT_TRUE(fx.session.openIndexForWriting());
    // The child is another station, with a session of its own.
    const int opened = test::runInChild([] {
        Heads stationHeads;
        PatientSession station{stationHeads};
        return station.openIndexForWriting() ? 1 : 0;
    });
    // The hold is released only after the child has tried.
    fx.session.closeIndex();
    EXPECT_EQ(opened, 0);
}

TEST(PatientIndex, ClearingTheCurrentPatientResetsItAndRemembersTheCode) {
    PatientFixture fx;
    fx.session.currentPatient() = makeEntry("Ann", "A1");
    fx.session.currentPatient().setAge(2);
    fx.session.currentPatient().setBirthYear(1999);
    EXPECT_EQ(fx.session.currentPatientCode(), "A1");
    EXPECT_EQ(fx.session.clearCurrentPatient(true), "A1");
    EXPECT_EQ(fx.session.previousPatientCode(), "A1");
    EXPECT_FALSE(fx.session.currentPatientCode());
    // After clearing, the fields return to the defaults makeEntry also uses: age 1, complexion 0,
    // build 1, born day 1, month 0, 1960.
    EXPECT_EQ(fx.session.currentPatient().age(), 1);
    EXPECT_EQ(fx.session.currentPatient().complexion(), 0);
    EXPECT_EQ(fx.session.currentPatient().build(), 1);
    EXPECT_EQ(fx.session.currentPatient().birthYear(), 1960);
    EXPECT_EQ(fx.session.currentPatient().birthMonth(), 0);
    EXPECT_EQ(fx.session.currentPatient().birthDay(), 1);
    // With no current patient left, a second clear returns no code.
    EXPECT_FALSE(fx.session.clearCurrentPatient(false));
}
