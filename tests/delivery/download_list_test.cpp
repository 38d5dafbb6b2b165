/*
 * Checks the download list against a fixture unit whose capacity answer is scripted. Each
 * parameterised case makes picks in order, then expects the listed names, the step total, the
 * prompts shown and which buttons are on. Other tests cover a unit that never answers, the
 * database flag kept on each entry, removing and clearing, and a stored list that is already full.
 * Damaged list files must load only their whole entries, with the steps counted again. The last
 * tests pin the byte layout of the encoded file and the rules that split treatment names and
 * decide whether they can be sent.
 */
#include <gtest/gtest.h>

#include "delivery/download_catalogue.h"
#include "delivery/download_file.h"
#include "download_fixture.h"
#include "shell/error_log.h"

using namespace kelvora;
using Names = std::vector<std::string>;

namespace {

// Each message is compared with the prompter's text exactly, so the embedded newline and the
// punctuation must match what the list shows.
constexpr const char* kTooManySteps = "Treatment contains too many steps,\nexceeds maximum.";
constexpr const char* kNotDuplicated = "Treatment is already on list - not duplicated";
constexpr const char* kAlreadyListed = "Treatment is already on the list!";
// The cases expect this same message for a name with too many separators, a group name containing
// '~', an unknown group and an unsendable entry inside a group.
constexpr const char* kUnsendable = "Protocols with ' - ', '>', and '~' cannot be added to download list.";
constexpr const char* kTruncated = "Too many treatments or steps selected - list has been truncated";

// As the cases use it, depth 0 names one treatment, depth 1 a two-part group such as "Knee -
// Pain", and depth 2 a one-part group such as "Knee".
struct Pick {
    std::string name;
    int depth = 0;
};

struct AddCase {
    const char* label;
    // The unit's reply giving the treatment maximum, then the step maximum: "20 100" allows 20
    // treatments and 100 steps.
    std::string capacity;
    McuVersion version;
    std::vector<Pick> picks;
    Names listed;
    // Expected step total of the listed entries. The cases assume Acute 3, Chronic 2, Mild 1 and
    // Strong 4, so the Tips group counts 5.
    unsigned steps;
    Names messages;
    bool addEnabled;
    // Expected text of the step maximum counter. It is the unit's number except on 3.47 and 3.49,
    // where the cases expect "77" even when the unit answers 200.
    std::string maxStepsText;
};

class DownloadList_ : public test::DownloadFixture, public ::testing::WithParamInterface<AddCase> {};

// The capacity answer and the link version must be set before open(), because open() queries the
// unit and fixes both maxima from the reply.
TEST_P(DownloadList_, AddingFollowsTheUnitsCapacity) {
    const AddCase& c = GetParam();
    answerCapacity(c.capacity);
    link.major = c.version.major;
    link.minor = c.version.minor;
    DownloadSession session(link, heads, "DLTREAT.KVD");
    session.open();
    DownloadList& list = session.list();
    for (const Pick& p : c.picks) pick(list, p.name, p.depth);
    EXPECT_EQ(names(list), c.listed);
    EXPECT_EQ(list.steps(), c.steps);
    // The count counter must always equal the number of listed entries, whether a pick was refused
    // or a group was truncated.
    EXPECT_EQ(list.counterText(kDownloadCount), std::to_string(c.listed.size()));
    EXPECT_EQ(messageTexts(), c.messages);
    EXPECT_EQ(list.controls().enabled(kDownloadAdd), c.addEnabled);
    EXPECT_EQ(list.counterText(kDownloadMaxSteps), c.maxStepsText);
    // Send and Clear are on exactly when the list holds something, so every empty case expects
    // both off.
    EXPECT_EQ(list.controls().enabled(kDownloadSend), !c.listed.empty());
    EXPECT_EQ(list.controls().enabled(kDownloadClear), !c.listed.empty());
}

// Version 3.44 keeps the unit's own step maximum, so most cases use it as the baseline.
const McuVersion v344{3, 44};

// Worked cases: two 60-step picks against 100 steps give 120, so the second is refused with the
// too-many-steps message. 60 plus 40 reaches 100 exactly and turns Add off. With a treatment
// maximum of 3, "Knee" stops after Acute, Chronic and Mild (3+2+1=6) and Add goes off. With 62
// steps, "Sixty" stops after its first 60-step entry, and Add stays on because 60 is below 62.
// Picking "Knee - Pain" twice raises the not-duplicated message once for each entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadList_,
    ::testing::Values(
        AddCase{"SixtyStepTreatmentTwice",
                "20 100",
                v344,
                {{"Sixty - Long - First"}, {"Sixty - Long - Second"}},
                {"Sixty - Long - First"},
                60,
                {kTooManySteps},
                true,
                "100"},
        AddCase{"ExactStepMaximumDisablesAdd",
                "20 100",
                v344,
                {{"Sixty - Long - First"}, {"Sixty - Short - One"}},
                {"Sixty - Long - First", "Sixty - Short - One"},
                100,
                {},
                false,
                "100"},
        AddCase{"TreatmentMaximumDisablesAdd",
                "1 100",
                v344,
                {{"Knee - Pain - Acute"}},
                {"Knee - Pain - Acute"},
                3,
                {},
                false,
                "100"},
        AddCase{"SameTreatmentTwice",
                "20 100",
                v344,
                {{"Knee - Pain - Acute"}, {"Knee - Pain - Acute"}},
                {"Knee - Pain - Acute"},
                3,
                {kAlreadyListed},
                true,
                "100"},
        AddCase{"BGroupSkipsItsTipsEntry",
                "20 200",
                v344,
                {{"Knee - Tips group", 1}},
                {"Knee - Tips group - Mild", "Knee - Tips group - Strong"},
                5,
                {},
                true,
                "200"},
        AddCase{"GroupPartlyListed",
                "20 200",
                v344,
                {{"Knee - Pain - Chronic"}, {"Knee", 2}},
                {"Knee - Pain - Chronic", "Knee - Pain - Acute", "Knee - Tips group - Mild",
                 "Knee - Tips group - Strong"},
                10,
                {kNotDuplicated},
                true,
                "200"},
        AddCase{"GroupTwiceNoticesEachEntryOnce",
                "20 200",
                v344,
                {{"Knee - Pain", 1}, {"Knee - Pain", 1}},
                {"Knee - Pain - Acute", "Knee - Pain - Chronic"},
                5,
                {kNotDuplicated, kNotDuplicated},
                true,
                "200"},
        AddCase{"AGroupTruncatedAtTheTreatmentMaximum",
                "3 200",
                v344,
                {{"Knee", 2}},
                {"Knee - Pain - Acute", "Knee - Pain - Chronic", "Knee - Tips group - Mild"},
                6,
                {kTruncated},
                false,
                "200"},
        AddCase{"AGroupTruncatedAtTheStepMaximum",
                "20 62",
                v344,
                {{"Sixty", 2}},
                {"Sixty - Long - First"},
                60,
                {kTruncated},
                true,
                "62"},
        AddCase{"Version347HasSeventySevenSteps", "20 200", {3, 47}, {}, {}, 0, {}, true, "77"},
        AddCase{"Version349HasSeventySevenSteps", "20 200", {3, 49}, {}, {}, 0, {}, true, "77"},
        AddCase{"Version348KeepsTheUnitsSteps", "20 200", {3, 48}, {}, {}, 0, {}, true, "200"},
        AddCase{"UnsendableEntryOfAGroupIsSkipped",
                "20 200",
                v344,
                {{"Signs - Mixed", 1}},
                {"Signs - Mixed - Plain"},
                1,
                {kUnsendable},
                true,
                "200"},
        AddCase{
            "GroupWithATildeInItsName", "20 200", v344, {{"Odd~Name", 2}}, {}, 0, {kUnsendable}, true, "200"},
        AddCase{"UnknownGroup", "20 200", v344, {{"Nowhere", 2}}, {}, 0, {kUnsendable}, true, "200"},
        AddCase{"SingleNameWithAnExtraSeparator",
                "20 200",
                v344,
                {{"Knee - Pain - Acute - Left"}},
                {},
                0,
                {kUnsendable},
                true,
                "200"}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.label); });

// The tests below need no parameters; each sets up its own stored file, capacity answer and
// version.
class Download : public test::DownloadFixture {};

// Without answerCapacity the unit stays silent. Only "QS" and "ET" go out, both maxima show "?",
// Add is off, later picks are ignored and the stored list is not loaded either.
TEST_F(Download, SilentUnitLeavesBothMaximaUnknownAndNothingCanBeAdded) {
    test::writeFile("DLTREAT.KVD", encodeDownloadFile(3, {{"Knee - Pain - Acute", 0}}));
    link.major = 3;
    link.minor = 44;
    DownloadSession session(link, heads, "DLTREAT.KVD");
    session.open();
    DownloadList& list = session.list();
    EXPECT_EQ(link.frames, (std::vector<std::string>{"QS", "ET"}));
    EXPECT_EQ(list.counterText(kDownloadMaxCount), "?");
    EXPECT_EQ(list.counterText(kDownloadMaxSteps), "?");
    EXPECT_FALSE(list.controls().enabled(kDownloadAdd));
    pick(list, "Knee - Pain - Acute", 0);
    pick(list, "Knee", 2);
    EXPECT_TRUE(list.entries().empty()); // the stored list is not loaded either
    EXPECT_EQ(prompter.count(), 0u);
}

// A group pick adds entries without marking the prescription in use as defined.
TEST_F(Download, GroupPickLeavesThePrescriptionUndefined) {
    answerCapacity("20 200");
    link.major = 3;
    link.minor = 44;
    DownloadSession session(link, heads, "DLTREAT.KVD");
    session.open();
    pick(session.list(), "Knee - Pain", 1);
    EXPECT_EQ(current().defined, 0u);
}

// The fourth pick argument chooses the bi-colour database, which the entry records as 1. Steps add
// to 7: Morning 2 + Acute 3 + Chronic 2.
TEST_F(Download, PicksKeepTheirDatabase) {
    answerCapacity("20 200");
    link.major = 3;
    link.minor = 44;
    DownloadSession session(link, heads, "DLTREAT.KVD");
    session.open();
    DownloadList& list = session.list();
    pick(list, "Shoulder - Stiff - Morning", 0, true);
    pick(list, "Knee - Pain", 1, false);
    ASSERT_EQ(list.entries().size(), 3u);
    EXPECT_EQ(list.entries()[0].database, 1);
    EXPECT_EQ(list.entries()[1].database, 0);
    EXPECT_EQ(list.entries()[2].database, 0);
    EXPECT_EQ(list.steps(), 7u);
}

// Removing index 1 (Morning, 2 steps read from the bi-colour database) takes 7 down to 5. Remove
// goes off because nothing stays selected. Clear returns the total to 0 with Add on.
TEST_F(Download, RemoveSubtractsTheStepsReadFromTheEntrysDatabase) {
    answerCapacity("20 200");
    link.major = 3;
    link.minor = 44;
    DownloadSession session(link, heads, "DLTREAT.KVD");
    session.open();
    DownloadList& list = session.list();
    pick(list, "Knee - Pain - Acute", 0);
    pick(list, "Shoulder - Stiff - Morning", 0, true);
    pick(list, "Knee - Pain - Chronic", 0);
    list.select(1);
    EXPECT_TRUE(list.controls().enabled(kDownloadRemove));
    list.removeSelected();
    EXPECT_EQ(names(list), (Names{"Knee - Pain - Acute", "Knee - Pain - Chronic"}));
    EXPECT_EQ(list.steps(), 5u);
    EXPECT_FALSE(list.controls().enabled(kDownloadRemove));
    EXPECT_EQ(list.entries()[1].database, 0);
    list.clear();
    EXPECT_EQ(list.steps(), 0u);
    EXPECT_FALSE(list.controls().enabled(kDownloadSend));
    EXPECT_FALSE(list.controls().enabled(kDownloadClear));
    EXPECT_TRUE(list.controls().enabled(kDownloadAdd));
}

// The stored entry is no longer in the catalogue, so removing it subtracts nothing. The header's
// total of 2 stays, and the stale stepCount of 9 is ignored.
TEST_F(Download, RemovingATreatmentGoneFromTheCatalogueNeverCountsBelowZero) {
    test::writeFile("DLTREAT.KVD", encodeDownloadFile(2, {{"Gone - Away - Now", 0}}));
    answerCapacity("20 200");
    link.major = 3;
    link.minor = 44;
    DownloadSession session(link, heads, "DLTREAT.KVD");
    session.open();
    DownloadList& list = session.list();
    Prescription& current = this->current();
    current.stepCount = 9; // what an earlier load left there must not be subtracted
    list.select(0);
    list.removeSelected();
    EXPECT_EQ(list.steps(), 2u);
    EXPECT_TRUE(list.entries().empty());
}

// A stored list already at the 100-step maximum leaves Add off from the moment the dialog opens.
// Send is on because the list is not empty.
TEST_F(Download, StoredListAtItsMaximumDisablesAdd) {
    test::writeFile("DLTREAT.KVD",
                    encodeDownloadFile(100, {{"Sixty - Long - First", 0}, {"Sixty - Short - One", 0}}));
    answerCapacity("20 100");
    link.major = 3;
    link.minor = 44;
    DownloadSession session(link, heads, "DLTREAT.KVD");
    session.open();
    EXPECT_EQ(session.list().count(), 2u);
    EXPECT_EQ(session.list().counterText(kDownloadSteps), "100");
    EXPECT_FALSE(session.list().controls().enabled(kDownloadAdd));
    EXPECT_TRUE(session.list().controls().enabled(kDownloadSend));
}

// Damaged list files: what is whole is read, never past the end.
struct DamagedCase {
    // Label used as the parameterised test's name suffix.
    const char* label;
    std::string bytes;
    Names listed;
};

// Four-byte header: step total, then entry count, each as two bytes low first. Steps 5 and count 2
// give 05 00 02 00.
std::string header(std::uint16_t steps, std::uint16_t count) {
    return {static_cast<char>(steps & 0xFF), static_cast<char>(steps >> 8), static_cast<char>(count & 0xFF),
            static_cast<char>(count >> 8)};
}

// One entry is 187 bytes: the name padded with zeros to 186, then the database byte. A name of 186
// characters or more is cut and keeps no terminator.
std::string entry(const std::string& name, char database) {
    std::string field = name;
    field.resize(186, '\0');
    return field + database;
}

class DamagedFile : public test::DownloadFixture, public ::testing::WithParamInterface<DamagedCase> {};

// The header's step total is never trusted here. HalfAnEntry claims 5 but only Acute is whole, so
// 3 is expected.
TEST_P(DamagedFile, WholeEntriesAreReadAndTheStepsCountedAgain) {
    const DamagedCase& c = GetParam();
    test::writeFile("DLTREAT.KVD", c.bytes);
    answerCapacity("20 200");
    link.major = 3;
    link.minor = 44;
    DownloadSession session(link, heads, "DLTREAT.KVD");
    session.open();
    EXPECT_EQ(names(session.list()), c.listed);
    // Steps of what was read: Acute 3, Chronic 2.
    unsigned steps = 0;
    // Only Acute and Chronic appear in these cases, so anything other than Acute counts 2.
    for (const auto& n : c.listed) steps += n == "Knee - Pain - Acute" ? 3 : 2;
    EXPECT_EQ(session.list().steps(), steps);
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(
        prompter.shown()[0].text,
        "The stored download list (DLTREAT.KVD) is damaged.\nOnly its complete entries have been loaded.");
    EXPECT_NE(test::readFile("KelvoraError.txt").find("DLTREAT.KVD damaged"), std::string::npos);
    // Loading a damaged file must not rewrite it.
    EXPECT_EQ(test::readFile("DLTREAT.KVD"), c.bytes); // left as it was
}

// CountLargerThanTheFile claims 40 entries with one present. HalfAnEntry leaves 90 bytes of a
// second. NameWithoutItsNul has a 186-byte name with no zero in it. The database byte 7 is
// refused. A three-byte header yields no entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(
        DamagedCase{"CountLargerThanTheFile",
                    header(999, 40) + entry("Knee - Pain - Acute", 0),
                    {"Knee - Pain - Acute"}},
        DamagedCase{"HalfAnEntry",
                    header(5, 2) + entry("Knee - Pain - Acute", 0) + std::string(90, 'x'),
                    {"Knee - Pain - Acute"}},
        DamagedCase{"NameWithoutItsNul",
                    header(5, 2) + entry("Knee - Pain - Chronic", 0) + std::string(186, 'x') + '\0',
                    {"Knee - Pain - Chronic"}},
        DamagedCase{"DatabaseByteOtherThanZeroOrOne",
                    header(5, 2) + entry("Knee - Pain - Acute", 0) + entry("Knee - Pain - Chronic", 7),
                    {"Knee - Pain - Acute"}},
        DamagedCase{"HeaderCutShort", std::string("\x05\x00\x02", 3), {}}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.label); });

// Header 0x0102 is stored as 02 01, and count 2 as 02 00. Each entry takes 187 bytes, so two take
// 4+374. The 200-character name keeps 185 characters and a zero at field offset 185.
TEST(DownloadFile, EntriesAreLaidOutFieldByField) {
    const std::string bytes = encodeDownloadFile(0x0102, {{"A - B - C", 1}, {std::string(200, 'n'), 0}});
    ASSERT_EQ(bytes.size(), 4u + 2 * 187);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x02\x01\x02\x00", 4));
    EXPECT_EQ(bytes.substr(4, 10), std::string("A - B - C\0", 10));
    EXPECT_EQ(bytes[4 + 186], '\x01');
    // A name longer than the field keeps its terminator.
    EXPECT_EQ(bytes.substr(4 + 187, 185), std::string(185, 'n'));
    EXPECT_EQ(bytes[4 + 187 + 185], '\0');
    // Decoding the encoded bytes must return the total and the entries unchanged and mark the
    // content whole.
    const DownloadFileContent back = decodeDownloadFile(bytes);
    EXPECT_TRUE(back.whole);
    EXPECT_EQ(back.stepTotal, 0x0102);
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[0], (DownloadEntry{"A - B - C", 1}));
}

// Once the name's terminator is found, the rest of the field, including non-zero padding, is
// ignored.
TEST(DownloadFile, BytesAfterTheTerminatorAreNotInterpreted) {
    std::string field = std::string("X - Y - Z\0garbage", 17);
    field.resize(186, 'q');
    const DownloadFileContent c = decodeDownloadFile(header(1, 1) + field + '\0');
    EXPECT_TRUE(c.whole);
    ASSERT_EQ(c.entries.size(), 1u);
    EXPECT_EQ(c.entries[0].name, "X - Y - Z");
}

// Parts split on " - ". The last requested part keeps the remaining text ("C - D"), and a missing
// part is empty. A sendable name has exactly three parts and contains no '>' or '~'.
TEST(TreatmentNames, PartsAndSendableNames) {
    EXPECT_EQ(treatmentNamePart("A - B - C - D", 1), "A");
    EXPECT_EQ(treatmentNamePart("A - B - C - D", 2), "B");
    EXPECT_EQ(treatmentNamePart("A - B - C - D", 3), "C - D");
    EXPECT_EQ(treatmentNamePart("Alone", 1), "Alone");
    EXPECT_EQ(treatmentNamePart("Alone", 2), "");
    EXPECT_TRUE(sendableTreatmentName("A - B - C"));
    EXPECT_FALSE(sendableTreatmentName("A - B - C - D"));
    EXPECT_FALSE(sendableTreatmentName("A - B>1 - C"));
    EXPECT_FALSE(sendableTreatmentName("A - B - C~2"));
    EXPECT_FALSE(sendableTreatmentName("A - B"));
}

} // namespace
