/*
 * Tests the head catalogue held by SampleHeads. It covers loading records with their display
 * names, converting between display, short and model names, and finding bi-colour heads in a
 * prescription. It also covers selecting a head and reading its parameter and source lines,
 * placeholders for unknown heads, saving, and damaged catalogue and alias text. selectHead writes
 * the normalised short name back into its argument, fills SelectedHead and can return the maximum
 * power and area. An unknown head selected while runState is 1 sends an HI request to the unit,
 * and none is sent while it is 2.
 */
#include <gtest/gtest.h>
#include <vector>

#include "head_fixture.h"
#include "prescription/bicolour_rule.h"
#include "prescription/head_names.h"
#include "prescription/head_records.h"
#include "prescription/head_select.h"
#include "prescription/heads.h"

namespace kelvora {
namespace {

using test::SampleHeads;

TEST(HeadCatalogue, SampleLoadsWithDisplayNames) {
    SampleHeads heads;
    const HeadCatalogue& cat = heads.headCatalogue();
    ASSERT_EQ(cat.count(), 13);
    EXPECT_EQ(cat.slots[0].name, "QX-R40");
    EXPECT_EQ(cat.slots[0].displayName, "QX-R 160 - Red Laser");
    // versionLine keeps the leading tab it has in the file.
    EXPECT_EQ(cat.slots[0].versionLine, "\t2.10");
    EXPECT_EQ(cat.slots[1].displayName, "QX-I 80 - Infrared Laser");
    EXPECT_EQ(cat.slots[7].displayName, "Helio Pad 36 - Red Array");
    EXPECT_EQ(cat.slots[11].displayName, "Duo Pad 90 - Red Array");
    EXPECT_EQ(cat.slots[12].displayName, "Duo Pad 90 - Infrared Array");
    EXPECT_EQ(cat.slots[5].displayName, "Twin 50 - Infrared Laser");
    // Loading only reads files, so the unit has been sent nothing.
    EXPECT_TRUE(heads.sent.empty());
}

struct NameCase {
    const char* display;
    const char* shortName;
    const char* model;
};

TEST(HeadCatalogue, DisplayShortAndModelCodeConvert) {
    SampleHeads heads;
    // Bi-colour display names shorten to a code that ends in R or I, and modelCode drops that
    // colour letter. Plain heads have the same short name and model code.
    const NameCase cases[] = {
        {"QX-R 40 - Red Laser", "QX-R40", "QX-R40"},
        {"QX-I 200 - Infrared Laser", "QX-I200", "QX-I200"},
        {"Helio Pad 36 - Red Array", "QA-R36", "QA-R36"},
        {"Calor 120 - Infrared Array", "QA-I120", "QA-I120"},
        {"QA-R 70 - Red Array", "QA-R70", "QA-R70"},
        {"Duo Pad 90 - Red Array", "QA-B90R", "QA-B90"},
        {"Duo Pad 90 - Infrared Array", "QA-B90I", "QA-B90"},
        {"Twin 50 - Red Laser", "QX-B50R", "QX-B50"},
    };
    for (const NameCase& c : cases) {
        std::string s = c.display;
        heads.normaliseHeadName(s);
        EXPECT_EQ(s, c.shortName) << c.display;
        EXPECT_EQ(modelCode(s), c.model) << c.display;
        std::string d = c.shortName;
        heads.expandHeadName(d);
        EXPECT_EQ(d, c.display) << c.shortName;
        std::string again = c.shortName;
        heads.normaliseHeadName(again);
        EXPECT_EQ(again, c.shortName) << "short names are already normal";
    }
}

// Whichever form a step names its head in, a bi-colour head is found: the alias display form
// ("Duo Pad ...") has no "B" of its own to look at.
TEST(HeadCatalogue, BiColourPrescriptionsAreFoundInEveryNameForm) {
    // The last case names the head in a spaced form that is neither the display name nor the short
    // name.
    SampleHeads heads;
    const struct {
        std::vector<const char*> heads;
        bool biColour;
    } cases[] = {
        {{}, false},
        {{"QX-R40", "Helio Pad 36 - Red Array"}, false},
        {{"QX-R40", "QA-B90I"}, true},
        {{"QX-R40", "Duo Pad 90 - Red Array"}, true},
        {{"Twin 50 - Red Laser"}, true},
        {{"QX-B 50R Red Laser"}, true},
    };
    for (const auto& c : cases) {
        Prescription p;
        for (const char* head : c.heads) {
            TreatmentStep step;
            step.headName = head;
            p.steps.push_back(step);
        }
        EXPECT_EQ(usesBiColourHead(heads, p), c.biColour) << (c.heads.empty() ? "no steps" : c.heads.back());
    }
}

TEST(HeadCatalogue, TheTwoRedProbesShareOneRecord) {
    SampleHeads heads;
    std::string a = "QX-R 160 - Red Laser";
    std::string b = "QX-R 40 - Red Laser";
    // Both display names select the one QX-R40 record with power 400. displayFormOf gives back the
    // 160 name.
    std::uint16_t powerA = 0, powerB = 0;
    heads.selectHead(a, &powerA);
    heads.selectHead(b, &powerB);
    EXPECT_EQ(a, "QX-R40");
    EXPECT_EQ(b, "QX-R40");
    EXPECT_EQ(powerA, 400);
    EXPECT_EQ(powerB, 400);
    EXPECT_EQ(heads.displayFormOf("QX-R40"), "QX-R 160 - Red Laser");
    EXPECT_EQ(heads.headCatalogue().count(), 13) << "no placeholder added";
}

TEST(HeadCatalogue, AliasLookupsBothWays) {
    SampleHeads heads;
    // aliasToDisplay swaps an alias display name for the code-and-colour form. codeToAlias gives
    // the alias prefix with tabs between its words. A head with no alias returns false from both
    // and leaves the string unchanged.
    std::string name = "Calor 36 - Infrared Array";
    EXPECT_TRUE(heads.aliasToDisplay(name));
    EXPECT_EQ(name, "QA-I36 Infrared Array");
    std::string code = "QA-B90I";
    EXPECT_TRUE(heads.codeToAlias(code));
    EXPECT_EQ(code, "Duo\tPad\t90\t-");
    std::string none = "QX-R40";
    EXPECT_FALSE(heads.codeToAlias(none));
    EXPECT_FALSE(heads.aliasToDisplay(none));
    EXPECT_EQ(none, "QX-R40");
}

TEST(HeadCatalogue, SevenHundredNanometresIsBothColours) {
    SampleHeads heads;
    // QA-R70 answers true to both colour checks, while QX-R40 and QA-I36 each answer only to their
    // own colour.
    EXPECT_TRUE(heads.isRedHead("QA-R70"));
    EXPECT_TRUE(heads.isInfraredHead("QA-R70"));
    EXPECT_TRUE(heads.isRedHead("QX-R40"));
    EXPECT_FALSE(heads.isInfraredHead("QX-R40"));
    EXPECT_FALSE(heads.isRedHead("QA-I36"));
}

TEST(HeadCatalogue, ParameterLineFieldsOfAMultiSourceHead) {
    SampleHeads heads;
    std::string name = "QX-I500";
    std::uint16_t maxPower = 0;
    std::uint32_t area = 0;
    // The optional out-parameters receive the maximum power and effective area. For this
    // two-source record the maximum power is 5000, ten times its total optical power of 500.
    heads.selectHead(name, &maxPower, &area);
    const SelectedHead& sel = heads.selectedHead();
    EXPECT_EQ(sel.sourceCount, 2);
    EXPECT_EQ(sel.laserClass, "3B");
    EXPECT_GT(sel.arrayType, 0);
    EXPECT_EQ(sel.totalOpticalPower, 500);
    EXPECT_EQ(sel.effectiveArea, 300u);
    EXPECT_EQ(maxPower, 5000);
    EXPECT_EQ(area, 300u);
    EXPECT_EQ(sel.crunchParams, "0A 4C 1388 32");
    ASSERT_TRUE(sel.source);
    EXPECT_EQ(sel.source->wavelength, 980);
    EXPECT_EQ(sel.source->type, kSourceLaserDiode);
    EXPECT_EQ(sel.source->medium, "InGaAs");
}

TEST(HeadCatalogue, BiColourModelWithoutColourSelectsItsFirstRecord) {
    SampleHeads heads;
    struct Case {
        const char* request;
        const char* selected;
        std::uint16_t wavelength;
    } cases[] = {{"QA-B90", "QA-B90R", 660},
                 {"QA-B90I", "QA-B90I", 850},
                 {"QA-B90R", "QA-B90R", 660},
                 {"QX-B50", "QX-B50R", 650}};
    // A bi-colour model code without a colour letter selects the red record. Each bi-colour record
    // reports two sources, and no placeholder is added for the bare model.
    for (const Case& c : cases) {
        std::string name = c.request;
        heads.selectHead(name);
        EXPECT_EQ(heads.selectedHead().name, c.selected) << c.request;
        ASSERT_TRUE(heads.selectedHead().source);
        EXPECT_EQ(heads.selectedHead().source->wavelength, c.wavelength) << c.request;
        EXPECT_EQ(heads.selectedHead().sourceCount, 2) << "bi-colour heads count two sources";
    }
    EXPECT_EQ(heads.headCatalogue().count(), 13);
}

TEST(HeadCatalogue, UnknownHeadGetsPlaceholderAndInformationRequestWhileIdle) {
    SampleHeads heads;
    heads.runState = 1;
    // An unknown display name is still shortened. It gets a placeholder at slot 13 with minimal
    // lines, and because runState is 1 its name goes to the unit as an HI request.
    std::string name = "QX-R 75 - Red Laser";
    std::uint16_t maxPower = 0;
    heads.selectHead(name, &maxPower);
    EXPECT_EQ(name, "QX-R75");
    ASSERT_EQ(heads.sent, std::vector<std::string>{"HIQX-R75"});
    const HeadRecord& added = heads.headCatalogue().slots[13];
    EXPECT_EQ(added.name, "QX-R75");
    EXPECT_EQ(added.versionLine, "\tV");
    EXPECT_EQ(added.parameterLine, "\t1 00 0 1 10");
    EXPECT_EQ(added.sourceLine, "\t1 2 src1 0 0 0 0 0 0");
    EXPECT_EQ(maxPower, 10) << "the placeholder's own power, not the previous head's";
    EXPECT_EQ(heads.selectedHead().source->type, kSourceUnknown);

    heads.sent.clear();
    heads.runState = 2; // a treatment runs: no request
    std::string other = "QX-I9";
    heads.selectHead(other);
    EXPECT_TRUE(heads.sent.empty());
}

TEST(HeadCatalogue, SaveThenLoadGivesTheSameCatalogue) {
    SampleHeads heads;
    const HeadCatalogue before = heads.headCatalogue();
    // Saving writes bytes identical to the sample file, and loading them back gives an equal
    // catalogue.
    ASSERT_TRUE(heads.saveHeadCatalogue());
    EXPECT_EQ(test::readFile(heads.dir.file("headinfo.kvd")), test::contentFile("headinfo.kvd"));
    heads.loadHeadCatalogue();
    EXPECT_EQ(heads.headCatalogue(), before);
}

// Alias lines that chain can make a head's name stand for a head the file does not have. Reading
// the file then works its display name out from what is there: no placeholder slips in between the
// records (the next record would take over its lines), the selection stays, and the unit is asked
// nothing.
TEST(HeadCatalogue, ReadingAFileSelectsNothingAndAsksTheUnitNothing) {
    SampleHeads heads;
    std::string name = "QX-I80";
    heads.selectHead(name);
    heads.sent.clear();
    heads.parseHeadAliases("ZZ-Q9 QX-R\nQX-R1 ZZ-Q\n");
    // The second record ends after its version line, so its parameter line has to stay empty.
    heads.parseHeadCatalogue("QX-R40\n\t1.00\n\t2 3R 1 2 50 50\n\t0A 5B\n\t1 1 AlGaInP 3 650 20 8 30 250\n"
                             "QA-R36\n\t1.00\n");
    const HeadCatalogue& cat = heads.headCatalogue();
    ASSERT_EQ(cat.count(), 2);
    EXPECT_EQ(cat.slots[1].name, "QA-R36");
    EXPECT_EQ(cat.slots[1].parameterLine, "") << "no placeholder's lines under the second head";
    EXPECT_EQ(heads.selectedHead().name, "QX-I80");
    EXPECT_TRUE(heads.sent.empty());
}

TEST(HeadCatalogue, BadFilesLoadWhatTheyCan) {
    SampleHeads heads;
    std::string many;
    // Sixty well-formed records are given, and only the first 50 are kept.
    for (int i = 0; i < 60; ++i)
        many += "QA-R" + std::to_string(100 + i) + "\n\t1\n\t1 1 1 10 10\n\tc\n\t1 0 m 0 660\n";
    std::string garbage;
    // 5000 bytes covering every byte value, zero and control bytes included. The parse must end
    // with no more than 50 records.
    for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 131) % 256);
    // A 1000-character name is cut to kHeadNameMax.
    const std::string longLines = std::string(1000, 'Q') + "\n\t" + std::string(900, '7') + "\n";
    // The QX-R40 record lacks its detail lines, so the QX-I80 line must start a new record rather
    // than fill them.
    const std::string missing = "QX-R40\n\t2.10\nQX-I80\n\t2.10\n\t1 3B 0 80 10\n";
    // The first parameter field is not a number, which leaves the maximum power at 0. The source
    // line also fails, and the source type ends up unknown.
    const std::string nonNumeric = "QX-R40\n\tx\n\tone 3R 0 40 10\n\tc\n\t1 z AlGaInP 3 660\n";

    heads.parseHeadCatalogue(many);
    EXPECT_EQ(heads.headCatalogue().count(), 50);

    heads.parseHeadCatalogue(garbage);
    EXPECT_LE(heads.headCatalogue().count(), 50);

    heads.parseHeadCatalogue(longLines);
    ASSERT_GE(heads.headCatalogue().count(), 1);
    EXPECT_LE(heads.headCatalogue().slots[0].name.size(), kHeadNameMax);

    heads.parseHeadCatalogue(missing);
    ASSERT_EQ(heads.headCatalogue().count(), 2);
    EXPECT_EQ(heads.headCatalogue().slots[0].parameterLine, "")
        << "the next head's name is not taken as a detail";
    EXPECT_EQ(heads.headCatalogue().slots[1].name, "QX-I80");

    heads.parseHeadCatalogue(nonNumeric);
    std::string name = "QX-R40";
    std::uint16_t power = 99;
    heads.selectHead(name, &power);
    EXPECT_EQ(power, 0) << "the first field fails, so the rest stay zero";
    EXPECT_EQ(heads.selectedHead().source->type, kSourceUnknown);
}

TEST(HeadCatalogue, AliasFileRules) {
    SampleHeads heads;
    // Comment lines, lines without a space and lines with no space in their first twenty
    // characters take no slot. "AB" takes slot 0 but stays empty, and a long prefix is cut to 18
    // characters. Of the sixty QA-R lines, only those up to slot 49 are kept.
    std::string text = "# comment\nx\nAB Short\tcode\nNOSPACEINTHEFIRSTTWENTYCHARACTERS here\n"
                       "ZZ-R10 Verylongprefixthatiscut\n";
    for (int i = 0; i < 60; ++i) text += "QA-R" + std::to_string(i + 100) + " P" + std::to_string(i) + "\n";
    heads.parseHeadAliases(text);
    const HeadAliasTable& t = heads.headAliases();
    EXPECT_EQ(t[0].code, "") << "a short code takes its slot but defines nothing";
    EXPECT_EQ(t[1].code, "ZZ-R10");
    EXPECT_EQ(t[1].prefix, "Verylongprefixthat");
    EXPECT_EQ(t[2].code, "QA-R100");
    EXPECT_EQ(t[49].code, "QA-R147");
}

} // namespace
} // namespace kelvora
